#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh temporary folder for one test, with small file helpers.
class TempHome
{
public:
    enum class Medium
    {
        disk,
        // /dev/shm where the system has one, else the disk: for tests that
        // write many files, as syncs cost nothing there.
        memory,
    };

    explicit TempHome(Medium medium = Medium::disk);
    Q_DISABLE_COPY_MOVE(TempHome)

    QString path() const { return m_dir.path(); }
    // The absolute path of a file below the folder.
    QString file(const QString &relative) const;
    // Writes bytes to a file below the folder, creating its folders.
    QString write(const QString &relative, const QByteArray &bytes) const;

    static QByteArray read(const QString &absolutePath);
    static bool exists(const QString &absolutePath);
    // The permission bits of a file, as in "ls -l" octal (0600).
    static int mode(const QString &absolutePath);

private:
    QTemporaryDir m_dir;
};
