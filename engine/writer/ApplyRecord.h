#pragma once

#include <optional>

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

// The record of one apply to one tool, kept per tool in the records file.
struct ApplyRecord
{
    QString ts;                     // timestamp() of the apply; suffix of its backups
    QMap<QString, QString> backups; // changed file path -> backup path
    QStringList created;            // paths the apply created, in write order
    std::optional<qint64> keyID;
    std::optional<QString> keyMasked;
    std::optional<QString> base;

    QJsonObject toJson() const;
    // Nothing when a required member is missing or any member has the wrong type.
    static std::optional<ApplyRecord> fromJson(const QJsonValue &value);

    friend bool operator==(const ApplyRecord &, const ApplyRecord &) = default;
};

// Records by tool raw value.
using ApplyRecords = QMap<QString, ApplyRecord>;
