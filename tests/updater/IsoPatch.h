#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Reads and changes the directory records of an ISO 9660 image with Rock
// Ridge in memory, to make the hostile images an installer must refuse.
class IsoPatch final
{
public:
    struct Record
    {
        QString path;         // from the image's root, "/a/b", by Rock Ridge name
        qsizetype offset = 0; // of the record in the image
        quint32 extent = 0;   // first block of its data
        quint32 size = 0;
        bool folder = false;
        qsizetype nameAt = -1; // of the Rock Ridge name's bytes; -1 without one
    };

    explicit IsoPatch(const QString &image);

    bool isValid() const { return !m_records.isEmpty(); }
    const QList<Record> &records() const { return m_records; }
    // The record at the path; nullptr when there is none.
    const Record *find(const QString &path) const;
    // The extent and size of the root folder.
    Record root() const;

    // Points the record at other data.
    void setExtent(const Record &record, quint32 extent, quint32 size);
    // Gives the record another Rock Ridge name of the same length.
    void rename(const Record &record, const QByteArray &name);

    // Writes the changed image; false when it cannot.
    bool save(const QString &path) const;

private:
    void walk(quint32 extent, quint32 size, const QString &path);

    QByteArray m_image;
    QList<Record> m_records;
};
