#include "main/SocketFolderSweep.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <QDir>
#include <QFile>
#include <QLocalServer>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"

namespace {

// A socket file that nobody listens on, as a killed copy leaves it.
void deadSocket(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
}

QString privateFolder(const TempHome &temp, const QString &name)
{
    const QString path = temp.file(name);
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(path).constData(), 0700);
    return path;
}

// The folders of copies that ended without closing go; the folder of a copy
// that listens, the caller's own, a folder others may enter and a folder a
// copy may just be making stay.
TEST(SocketFolderSweepTest, OnlyFoldersNobodyListensInGo)
{
    TempHome temp;
    const QString killed = privateFolder(temp, QStringLiteral("qorvex-toolbox-kill01"));
    deadSocket(killed + QStringLiteral("/socket"));
    const QString emptyOld = privateFolder(temp, QStringLiteral("qorvex-toolbox-empty1"));
    const timeval longAgo[2] = {{1000, 0}, {1000, 0}};
    ::utimes(QFile::encodeName(emptyOld).constData(), longAgo);

    const QString running = privateFolder(temp, QStringLiteral("qorvex-toolbox-live01"));
    QLocalServer server;
    ASSERT_TRUE(server.listen(running + QStringLiteral("/socket")));
    const QString own = privateFolder(temp, QStringLiteral("qorvex-toolbox-own001"));
    deadSocket(own + QStringLiteral("/socket"));
    const QString open = privateFolder(temp, QStringLiteral("qorvex-toolbox-open01"));
    ::chmod(QFile::encodeName(open).constData(), 0755);
    deadSocket(open + QStringLiteral("/socket"));
    const QString young = privateFolder(temp, QStringLiteral("qorvex-toolbox-young1"));

    sweepSocketFolders(temp.path(), own);

    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_FALSE(QFileInfo::exists(emptyOld));
    for (const QString &kept : {running, own, open, young}) {
        SCOPED_TRACE(kept.toStdString());
        EXPECT_TRUE(QFileInfo::exists(kept));
    }
    EXPECT_TRUE(QFileInfo::exists(running + QStringLiteral("/socket")));
}

} // namespace
