#include "account/stores/BaseStore.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "account/stores/AppFolder.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/UserHomeTest.h"

namespace {

const QString basesFile = QStringLiteral("Library/Application Support/qorvex-toolbox/bases.json");

using BaseStoreTest = UserHomeTest;

// No folder reads as empty; a save creates it and reads back as stored,
// valid address or not.
TEST_F(BaseStoreTest, MissingFolderThenRoundTrip)
{
    EXPECT_TRUE(BaseStore::load().isEmpty());
    const QMap<QString, QString> bases{
        {QStringLiteral("codex"), QStringLiteral("https://a.example/")},
        {QStringLiteral("qwenCode"), QStringLiteral("not an address")}};
    BaseStore::save(bases);
    EXPECT_EQ(BaseStore::load(), bases);
    EXPECT_EQ(BaseStore::path(), home.file(basesFile));
}

// An empty map writes an empty object; the file stays.
TEST_F(BaseStoreTest, EmptyMapWritesEmptyObject)
{
    BaseStore::save({{QStringLiteral("codex"), QStringLiteral("https://a.example")}});
    BaseStore::save({});
    EXPECT_EQ(QJsonDocument::fromJson(TempHome::read(home.file(basesFile))).object(),
              QJsonObject());
}

// Damaged or wrong-shaped files read as empty; the next save replaces them.
TEST_F(BaseStoreTest, WrongShapes)
{
    for (const QByteArray &bytes :
         {QByteArray("[\"https://a\"]"), QByteArray("{oops"), QByteArray("\"text\"")}) {
        home.write(basesFile, bytes);
        EXPECT_TRUE(BaseStore::load().isEmpty()) << bytes.constData();
    }
    BaseStore::save({{QStringLiteral("codex"), QStringLiteral("https://b.example")}});
    EXPECT_EQ(BaseStore::load().value(QStringLiteral("codex")),
              QStringLiteral("https://b.example"));
}

// An entry that is not a text is left out and the others stay: saved again,
// the file holds them with the new one, and the file as it was is kept
// aside once, before that first rewrite.
TEST_F(BaseStoreTest, OneBadEntryKeepsTheOthers)
{
    const QByteArray original = R"({"claudeCode":"https://cc.example","geminiCli":5})";
    home.write(basesFile, original);
    QMap<QString, QString> bases = BaseStore::load();
    EXPECT_EQ(bases, (QMap<QString, QString>{
                         {QStringLiteral("claudeCode"), QStringLiteral("https://cc.example")}}));
    bases.insert(QStringLiteral("codex"), QStringLiteral("https://cx.example"));
    EXPECT_FALSE(BaseStore::save(bases).has_value());
    EXPECT_EQ(BaseStore::load(), bases);
    const QStringList aside =
        QDir(appFolder()).entryList({QStringLiteral("bases.json.unreadable.*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TempHome::read(appFolder() + u'/' + aside.first()), original);
    BaseStore::save(bases);
    EXPECT_EQ(QDir(appFolder()).entryList({QStringLiteral("bases.json.unreadable.*")}).size(), 1);
}

// On a full disk (a small tmpfs) a save fails and says so; the file keeps
// every byte, so a restart still finds the earlier addresses.
TEST_F(BaseStoreTest, FullDiskKeepsTheEarlierFile)
{
    const SmallDisk disk(appFolder());
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QMap<QString, QString> before{
        {QStringLiteral("claudeCode"), QStringLiteral("https://cc.example")}};
    ASSERT_FALSE(BaseStore::save(before).has_value());
    const QByteArray bytes = TempHome::read(BaseStore::path());
    disk.fill();
    QMap<QString, QString> after = before;
    after.insert(QStringLiteral("codex"), QStringLiteral("https://") + QString(5000, u'c'));
    const std::optional<QString> failure = BaseStore::save(after);
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->contains(BaseStore::path()));
    EXPECT_EQ(TempHome::read(BaseStore::path()), bytes);
    EXPECT_EQ(BaseStore::load(), before);
    EXPECT_EQ(QDir(appFolder()).entryList(QDir::Files),
              (QStringList{QStringLiteral("bases.json")}));
}

} // namespace
