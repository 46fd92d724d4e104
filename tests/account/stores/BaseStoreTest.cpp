#include "account/stores/BaseStore.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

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
         {QByteArray("[\"https://a\"]"), QByteArray("{oops"),
          QByteArray(R"({"codex":"https://a","grokBuild":3})"), QByteArray("\"text\"")}) {
        home.write(basesFile, bytes);
        EXPECT_TRUE(BaseStore::load().isEmpty()) << bytes.constData();
    }
    BaseStore::save({{QStringLiteral("codex"), QStringLiteral("https://b.example")}});
    EXPECT_EQ(BaseStore::load().value(QStringLiteral("codex")),
              QStringLiteral("https://b.example"));
}

} // namespace
