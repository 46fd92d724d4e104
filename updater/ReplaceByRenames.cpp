#include "updater/ReplaceByRenames.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include "engine/writer/FileError.h"
#include "updater/RemoveTree.h"

namespace {

[[noreturn]] void fail(int error)
{
    throw FileError(QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

void replaceByRenames(const QString &application, const QString &staged)
{
    const QString replaced =
        QFileInfo(application).absolutePath() + QStringLiteral("/.qorvex-toolbox-replaced.app");
    const QByteArray app = QFile::encodeName(application);
    const QByteArray stage = QFile::encodeName(staged);
    const QByteArray old = QFile::encodeName(replaced);

    struct stat info = {};
    if (::lstat(app.constData(), &info) == 0) {
        removeTree(replaced); // left by a swap that ended before its clean-up
    } else if (errno != ENOENT) {
        fail(errno);
    } else if (::rename(old.constData(), app.constData()) != 0) {
        // The location is empty: an earlier swap could not put the old
        // bundle back, and it is the only copy there is.
        fail(errno);
    }

    if (::rename(app.constData(), old.constData()) != 0)
        fail(errno);
    if (::rename(stage.constData(), app.constData()) != 0) {
        const int error = errno;
        ::rename(old.constData(), app.constData()); // else it stays for the next call
        fail(error);
    }
    removeTree(replaced);
}
