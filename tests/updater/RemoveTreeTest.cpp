#include "updater/RemoveTree.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"

namespace {

// The highest descriptor this process has open.
int highestDescriptor()
{
    int highest = 2;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd"))
        highest = std::max(highest, std::stoi(entry.path().filename().string()));
    return highest;
}

// A chain of 1100 folders, each with a file, some read-only, goes with a
// handful of descriptors: far fewer than its depth.
TEST(RemoveTreeTest, RemovesAnyDepthWithFewDescriptors)
{
    TempHome temp(TempHome::Medium::memory);
    const QString root = temp.file(QStringLiteral("chain"));
    QByteArray path = QFile::encodeName(root);
    ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
    int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    constexpr int depth = 1100;
    for (int level = 0; level < depth; ++level) {
        const int file = ::openat(folder, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(file, 0);
        ::close(file);
        ASSERT_EQ(::mkdirat(folder, "d", 0700), 0);
        const int inner = ::openat(folder, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(inner, 0);
        if (level % 100 == 50) {
            ASSERT_EQ(::fchmod(folder, 0500), 0);
        }
        ::close(folder);
        folder = inner;
    }
    ::close(folder);

    struct rlimit saved = {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(highestDescriptor() + 8);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    removeTree(root);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);

    EXPECT_FALSE(QFileInfo::exists(root));
}

// A folder mounted inside the tree is another file system: neither it nor
// what it shows is touched, and the folders above it stay; the rest goes.
TEST(RemoveTreeTest, NeverEntersAnotherFileSystem)
{
    TempHome temp;
    const QString source = temp.write(QStringLiteral("source/precious"), "keep me");
    const QString tree = temp.file(QStringLiteral("tree"));
    temp.write(QStringLiteral("tree/a/file"), "x");
    temp.write(QStringLiteral("tree/b/file"), "x");
    const QString mountPoint = temp.file(QStringLiteral("tree/a/mounted"));
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    if (::mount(QFile::encodeName(QFileInfo(source).absolutePath()).constData(),
                QFile::encodeName(mountPoint).constData(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "no bind mount here (needs root)";

    removeTree(tree);

    EXPECT_EQ(TempHome::read(source), "keep me");
    EXPECT_TRUE(QFileInfo::exists(mountPoint + QStringLiteral("/precious")));
    EXPECT_FALSE(QFileInfo::exists(tree + QStringLiteral("/b")));
    EXPECT_FALSE(QFileInfo::exists(tree + QStringLiteral("/a/file")));
    EXPECT_EQ(::umount(QFile::encodeName(mountPoint).constData()), 0);
    removeTree(tree);
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_EQ(TempHome::read(source), "keep me");
}

} // namespace
