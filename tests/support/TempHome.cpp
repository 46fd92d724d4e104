#include "tests/support/TempHome.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString folderTemplate(TempHome::Medium medium)
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (medium == TempHome::Medium::memory && shm.isDir() && shm.isWritable())
        return QStringLiteral("/dev/shm/qorvex-test-XXXXXX");
    return QDir::tempPath() + QStringLiteral("/qorvex-test-XXXXXX");
}

} // namespace

TempHome::TempHome(Medium medium)
    : m_dir(folderTemplate(medium))
{}

QString TempHome::file(const QString &relative) const
{
    return m_dir.filePath(relative);
}

QString TempHome::write(const QString &relative, const QByteArray &bytes) const
{
    const QString target = file(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        qFatal("cannot write test fixture %s", qPrintable(target));
    return target;
}

QByteArray TempHome::read(const QString &absolutePath)
{
    QFile in(absolutePath);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool TempHome::exists(const QString &absolutePath)
{
    return QFileInfo::exists(absolutePath);
}

int TempHome::mode(const QString &absolutePath)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(absolutePath).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}
