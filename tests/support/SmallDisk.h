#pragma once

#include <QString>

// A small tmpfs mounted over a folder for one test: a real file system that
// fills up, or turns read-only. Mounting needs root; where it cannot be
// mounted, skipReason() says why and the test skips.
class SmallDisk final
{
public:
    explicit SmallDisk(const QString &folder, const char *size = "512k");
    ~SmallDisk();
    Q_DISABLE_COPY_MOVE(SmallDisk)

    bool mounted() const { return m_mounted; }
    QString skipReason() const { return m_reason; }

    // Writes a filler file until the file system has no block left.
    void fill() const;
    // Everything on it stays, but nothing can be written or removed.
    bool makeReadOnly() const;

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_reason;
};
