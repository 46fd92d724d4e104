// The records file as users' machines leave it: an entry of the wrong type,
// something other than a regular file in its place, a link, a huge file.

#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "engine/writer/ToolStatus.h"
#include "engine/writer/Writer.h"
#include "tests/support/TempHome.h"

namespace {

const QString key = QStringLiteral("qx-") + QString(60, u'c');
const QByteArray claudeRecord =
    R"({"ts":"20260101120000","backups":{},"created":[],"keyMasked":"qx-cc...cccc"})";

class RecordsFileTest : public ::testing::Test
{
protected:
    void SetUp() override { QDir().mkpath(QFileInfo(writer.stateFile()).absolutePath()); }

    QStringList asideNames() const
    {
        return QDir(QFileInfo(writer.stateFile()).absolutePath())
            .entryList({QStringLiteral("records.json.unreadable.*")},
                       QDir::AllEntries | QDir::System | QDir::Hidden);
    }
    QString aside(const QString &name) const
    {
        return QFileInfo(writer.stateFile()).absolutePath() + u'/' + name;
    }
    QStringList storedTools() const
    {
        return QJsonDocument::fromJson(TempHome::read(writer.stateFile())).object().keys();
    }

    TempHome home;
    Writer writer{home.path()};
};

// One entry of the wrong type loses nothing else: Claude Code's record is
// read and still offers its restore, the next apply keeps it, and the file
// as it was is kept aside once, before that first rewrite.
TEST_F(RecordsFileTest, OneBadEntryKeepsTheOthers)
{
    for (const QByteArray &bad :
         {QByteArray("5"), QByteArray("\"text\""), QByteArray(R"({"ts":"1","backups":{}})"),
          QByteArray(R"({"ts":"1","backups":{},"created":[],"keyID":"7"})")}) {
        SCOPED_TRACE(bad.constData());
        const QByteArray original =
            "{\"claudeCode\":" + claudeRecord + ",\"geminiCli\":" + bad + "}";
        QFile::remove(writer.stateFile());
        for (const QString &name : asideNames())
            QFile::remove(aside(name));
        home.write(QDir(home.path()).relativeFilePath(writer.stateFile()), original);

        EXPECT_TRUE(writer.hasBackup(Tool::claudeCode));
        EXPECT_FALSE(writer.hasBackup(Tool::geminiCli));
        EXPECT_EQ(writer.loadRecords().keys(), QStringList{QStringLiteral("claudeCode")});

        writer.apply(Tool::codex, key, 7, {});
        EXPECT_EQ(storedTools(),
                  (QStringList{QStringLiteral("claudeCode"), QStringLiteral("codex")}));
        ASSERT_EQ(asideNames().size(), 1);
        EXPECT_EQ(TempHome::read(aside(asideNames().first())), original);

        // Clean now: the next save keeps nothing aside again.
        writer.restore(Tool::codex);
        EXPECT_EQ(storedTools(), QStringList{QStringLiteral("claudeCode")});
        EXPECT_EQ(asideNames().size(), 1);
    }
}

struct PlaceCase
{
    const char *name;
    void (*place)(const QString &path, const QString &victim);
};

// Nothing in the records file's place stops a read: a FIFO, a link to
// /dev/zero, a link to another file and a file over 16 MiB all read as no
// records at once. The next apply puts a regular file in the place, keeps
// what was there aside, and never writes through a link.
TEST_F(RecordsFileTest, NothingInItsPlaceStopsAReadOrIsWrittenThrough)
{
    const std::vector<PlaceCase> cases{
        {"FIFO",
         [](const QString &path, const QString &) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         }},
        {"link to /dev/zero",
         [](const QString &path, const QString &) {
             ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
         }},
        {"link to another file",
         [](const QString &path, const QString &victim) {
             ASSERT_TRUE(QFile::link(victim, path));
         }},
        {"file of 100 MB (sparse)",
         [](const QString &path, const QString &) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             ASSERT_TRUE(f.resize(100LL * 1000 * 1000));
         }},
    };
    const QString victim =
        home.write(QStringLiteral("victim.txt"), "{\"claudeCode\":" + claudeRecord + "}");
    for (const PlaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(writer.stateFile());
        for (const QString &name : asideNames())
            QFile::remove(aside(name));
        c.place(writer.stateFile(), victim);

        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(writer.loadRecords().isEmpty());
        EXPECT_FALSE(writer.hasBackup(Tool::claudeCode));
        for (const Tool tool : Tools::allCases)
            writer.status(tool);
        EXPECT_LT(timer.elapsed(), 5000);

        writer.apply(Tool::codex, key, 7, {});
        const QFileInfo info(writer.stateFile());
        EXPECT_TRUE(info.isFile() && !info.isSymLink());
        EXPECT_EQ(storedTools(), QStringList{QStringLiteral("codex")});
        EXPECT_EQ(asideNames().size(), 1);
        EXPECT_EQ(TempHome::read(victim), "{\"claudeCode\":" + claudeRecord + "}");
    }
}

} // namespace
