#include <cerrno>
#include <cstring>
#include <vector>

#include <QJsonDocument>

#include <gtest/gtest.h>

#include "account/stores/AppFolder.h"
#include "account/stores/BaseStore.h"
#include "engine/catalogue/Settings.h"
#include "tests/account/model/StandInModelTest.h"
#include "tests/support/SmallDisk.h"

namespace {

const QString codex = Tools::rawValue(Tool::codex);

class AppModelBasesTest : public StandInModelTest
{
protected:
    // The tool's configuration written as an apply would, then re-read.
    void connect(Tool tool, const QString &key, std::optional<qint64> keyID, const QString &base)
    {
        model->writer().apply(tool, key, keyID, {}, base);
        model->refreshLocal();
    }

    ToolStatus status(Tool tool) const { return model->statuses().value(tool); }

    // The note of a save whose address ended in "/v1".
    static QString v1Note(Tool tool)
    {
        return QStringLiteral("（已自动去掉结尾的 /v1：工具箱只填站点地址，") + Tools::title(tool) +
               QStringLiteral(" 需要的路径会自动加上）");
    }
};

struct SetCase
{
    const char *name;
    std::optional<QString> value;
    bool result;
    std::optional<QString> stored; // codex's entry afterwards
};

// Storing a custom address: blanks or nothing remove it, an invalid address
// changes nothing; every change is saved and counts as an own host at once.
TEST_F(AppModelBasesTest, SetCustomBase)
{
    const QString before = QStringLiteral("https://before.example");
    const std::vector<SetCase> cases{
        {"address with /v1/", QStringLiteral(" https://relay.example/v1/ "), true,
         QStringLiteral("https://relay.example")},
        {"blanks only", QStringLiteral(" \t "), true, std::nullopt},
        {"empty", QString(), true, std::nullopt},
        {"nothing", std::nullopt, true, std::nullopt},
        {"not http", QStringLiteral("ftp://x"), false, before},
        {"no scheme", QStringLiteral("relay.example"), false, before},
        {"with a query", QStringLiteral("https://relay.example/?a=1"), false, before},
    };
    for (const SetCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(model->setCustomBase(Tool::codex, before));
        ASSERT_TRUE(model->writer().ourHosts().contains(QStringLiteral("before.example")));

        EXPECT_EQ(model->setCustomBase(Tool::codex, c.value), c.result);
        const auto entry = model->customBases().constFind(codex);
        EXPECT_EQ(entry == model->customBases().cend() ? std::nullopt
                                                       : std::optional<QString>(*entry),
                  c.stored);
        EXPECT_EQ(BaseStore::load(), model->customBases());
        EXPECT_EQ(model->writer().ourHosts().contains(QStringLiteral("before.example")),
                  c.stored == before);
        if (c.stored && c.stored != before) {
            EXPECT_TRUE(model->writer().ourHosts().contains(QStringLiteral("relay.example")));
        }
        EXPECT_EQ(model->base(Tool::codex), c.stored.value_or(model->adminBase()));
    }
}

// An address that is not one is refused with the example address; nothing
// is stored.
TEST_F(AppModelBasesTest, SaveInvalidAddress)
{
    for (const QString &text : {QStringLiteral("ftp://x"), QStringLiteral("relay.example"),
                                QStringLiteral("https://a.example/?q=1")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(awaitTask(model->saveBase(Tool::codex, text)));
        EXPECT_EQ(model->banner()->kind, Banner::Kind::error);
        EXPECT_EQ(bannerText(),
                  QStringLiteral("地址格式不对：要以 https:// 开头，例如 ") + defaultSite());
        EXPECT_TRUE(model->customBases().isEmpty());
        EXPECT_FALSE(QFile::exists(BaseStore::path()));
    }
}

struct UnconnectedCase
{
    const char *name;
    std::optional<QString> before; // custom address before the save
    QString typed;
    std::optional<QString> stored;
    QString named; // the address the banner names
    QString note;
};

// A tool that is not connected is only told to apply a key.
TEST_F(AppModelBasesTest, SaveForAToolNotConnected)
{
    const QString admin = model->adminBase();
    const std::vector<UnconnectedCase> cases{
        {"address with /v1/", std::nullopt, QStringLiteral("https://relay.example/v1/"),
         QStringLiteral("https://relay.example"), QStringLiteral("https://relay.example"),
         v1Note(Tool::codex)},
        {"default address clears", QStringLiteral("https://relay.example"),
         QStringLiteral("  ") + admin + QStringLiteral("\n"), std::nullopt, admin, QString()},
        {"default address with /v1 clears", QStringLiteral("https://relay.example"),
         admin + QStringLiteral("/v1"), std::nullopt, admin, v1Note(Tool::codex)},
        {"empty field clears", QStringLiteral("https://relay.example"), QString(), std::nullopt,
         admin, QString()},
    };
    for (const UnconnectedCase &c : cases) {
        SCOPED_TRACE(c.name);
        model->setCustomBase(Tool::codex, c.before);
        service.clearRequests();
        EXPECT_TRUE(awaitTask(model->saveBase(Tool::codex, c.typed)));
        EXPECT_EQ(model->customBases().contains(codex), c.stored.has_value());
        EXPECT_EQ(model->customBases().value(codex), c.stored.value_or(QString()));
        EXPECT_EQ(model->banner()->kind, Banner::Kind::ok);
        EXPECT_EQ(bannerText(), QStringLiteral("Codex 的 API 地址已设为 ") + c.named + c.note +
                                    QStringLiteral("。选一个密钥点「应用」后生效。"));
        EXPECT_FALSE(QFile::exists(model->writer().codexConfig()));
        EXPECT_TRUE(service.requests().isEmpty());
    }
}

// The address the connected tool already uses and already had: nothing to
// change and nothing written.
TEST_F(AppModelBasesTest, SaveTheAddressInUse)
{
    connect(Tool::codex, keyPrefix() + QStringLiteral("abcdefghijklmnopqrstu"), std::nullopt,
            model->adminBase());
    const QByteArray written = TempHome::read(model->writer().codexConfig());
    service.clearRequests();
    EXPECT_TRUE(awaitTask(model->saveBase(Tool::codex, model->adminBase() + QStringLiteral("/"))));
    EXPECT_EQ(bannerText(), QStringLiteral("Codex 已经在用 ") + model->adminBase() +
                                QStringLiteral("，不用改。"));
    EXPECT_EQ(TempHome::read(model->writer().codexConfig()), written);
    EXPECT_TRUE(service.requests().isEmpty());
}

struct ReapplyCase
{
    const char *name;
    bool keysLoaded;                // the key is among the account keys
    std::optional<qint64> recordID; // the key id the tool's apply record holds
    std::optional<qint64> idAfter;  // the key id recorded by the re-apply
};

// A connected tool is re-written at once with the key found in its
// configuration: an account key, or one made on the spot ("当前密钥").
TEST_F(AppModelBasesTest, SaveReappliesTheKeyInUse)
{
    const QJsonObject made = service.addKey(QStringLiteral("work"), 2);
    const QString key = made[QStringLiteral("key")].toString();
    const qint64 id = made[QStringLiteral("id")].toInteger();
    const std::vector<ReapplyCase> cases{
        {"account key", true, id, id},
        {"key made on the spot keeps the recorded id", false, 5, 5},
        {"key made on the spot without an id", false, std::nullopt, std::nullopt},
    };
    const QString alternate = model->adminEndpoints().first().url; // another own host
    for (const ReapplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        model->setCustomBase(Tool::codex, std::nullopt);
        logIn();
        if (c.keysLoaded)
            awaitTask(model->loadKeys());
        else
            model->setKeys({}); // as after logging out
        connect(Tool::codex, key, c.recordID, model->adminBase());
        ASSERT_TRUE(status(Tool::codex).connected);

        EXPECT_TRUE(awaitTask(model->saveBase(Tool::codex, alternate + QStringLiteral("/v1"))));
        const QString prefix = QStringLiteral("已把 Codex 的 API 地址改为 ") + alternate +
                               v1Note(Tool::codex) + QStringLiteral(" ，");
        EXPECT_EQ(model->banner()->kind, Banner::Kind::ok);
        EXPECT_TRUE(bannerText().startsWith(prefix + QStringLiteral("已写入 Codex。")))
            << bannerText().toStdString();
        EXPECT_FALSE(bannerText().contains(QStringLiteral("work")));
        EXPECT_EQ(status(Tool::codex).configuredBase, alternate);
        EXPECT_EQ(status(Tool::codex).key, key);
        EXPECT_EQ(status(Tool::codex).keyID, c.idAfter);
    }
}

// Connected, but the configuration holds no readable key and the recorded id
// names no account key: the user is asked to apply a key.
TEST_F(AppModelBasesTest, SaveWithoutAKeyInUse)
{
    connect(Tool::claudeDesktop, keyPrefix() + QStringLiteral("abcdefghijklmnopqrstu"), 999,
            model->adminBase());
    // The desktop application replaces the key by its sealed form.
    const QString entry = model->writer().cdEntry();
    QJsonObject object = QJsonDocument::fromJson(TempHome::read(entry)).object();
    object.insert(QStringLiteral("inferenceGatewayApiKey"), QStringLiteral("__sealed__x"));
    home.write(QDir(home.path()).relativeFilePath(entry), QJsonDocument(object).toJson());
    model->refreshLocal();
    ASSERT_FALSE(status(Tool::claudeDesktop).key);
    ASSERT_EQ(status(Tool::claudeDesktop).keyID, 999);

    service.clearRequests();
    EXPECT_TRUE(
        awaitTask(model->saveBase(Tool::claudeDesktop, QStringLiteral("https://r.example"))));
    EXPECT_EQ(bannerText(),
              QStringLiteral("Claude 桌面版 的 API 地址已设为 https://r.example。读不到当前密钥，"
                             "请在下方密钥上点「应用」让新地址生效。"));
    EXPECT_TRUE(service.requests().isEmpty());
}

// A tool connected only through its own custom host stops counting as
// connected once that address is removed: it is told to apply, not re-written.
TEST_F(AppModelBasesTest, RemovingTheCustomHostDisconnects)
{
    ASSERT_TRUE(model->setCustomBase(Tool::codex, QStringLiteral("https://mine.example")));
    connect(Tool::codex, keyPrefix() + QStringLiteral("abcdefghijklmnopqrstu"), std::nullopt,
            model->base(Tool::codex));
    ASSERT_TRUE(status(Tool::codex).connected);
    const QByteArray written = TempHome::read(model->writer().codexConfig());

    EXPECT_TRUE(awaitTask(model->saveBase(Tool::codex, QString())));
    EXPECT_FALSE(status(Tool::codex).connected);
    EXPECT_EQ(status(Tool::codex).otherHost, QStringLiteral("mine.example"));
    EXPECT_EQ(bannerText(), QStringLiteral("Codex 的 API 地址已设为 ") + model->adminBase() +
                                QStringLiteral("。选一个密钥点「应用」后生效。"));
    EXPECT_EQ(TempHome::read(model->writer().codexConfig()), written);
}

// A re-apply that fails still keeps the new address and answers true.
TEST_F(AppModelBasesTest, FailedReapplyKeepsTheAddress)
{
    connect(Tool::codex, keyPrefix() + QStringLiteral("unknown-to-the-service"), std::nullopt,
            model->adminBase());
    EXPECT_TRUE(awaitTask(model->saveBase(Tool::codex, QStringLiteral("https://r.example"))));
    EXPECT_EQ(model->banner()->kind, Banner::Kind::error);
    EXPECT_TRUE(bannerText().startsWith(QStringLiteral("密钥不可用（HTTP 401）")));
    EXPECT_EQ(model->customBases().value(codex), QStringLiteral("https://r.example"));
}

} // namespace

namespace {

// Claude Code has a custom address and the disk fills (a small tmpfs): a
// Codex address that cannot be saved shows the system's text in an error
// banner instead of the success banner, the model goes back to what is on
// disk, and bases.json keeps every byte, so a restart still has Claude
// Code's address.
TEST_F(AppModelBasesTest, FullDiskTellsAndKeepsTheFile)
{
    const SmallDisk disk(appFolder());
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    ASSERT_TRUE(model->setCustomBase(Tool::claudeCode, QStringLiteral("https://cc.example")));
    const QByteArray before = TempHome::read(BaseStore::path());
    disk.fill();

    EXPECT_FALSE(awaitTask(model->saveBase(Tool::codex, QStringLiteral("https://cx.example"))));
    ASSERT_TRUE(model->banner().has_value());
    EXPECT_EQ(model->banner()->kind, Banner::Kind::error);
    EXPECT_TRUE(bannerText().contains(Tools::title(Tool::codex)));
    EXPECT_TRUE(bannerText().contains(QString::fromLocal8Bit(std::strerror(ENOSPC))));
    EXPECT_EQ(model->customBases(),
              (QMap<QString, QString>{
                  {QStringLiteral("claudeCode"), QStringLiteral("https://cc.example")}}));
    EXPECT_FALSE(model->isCustomBase(Tool::codex));
    EXPECT_EQ(TempHome::read(BaseStore::path()), before);
    EXPECT_EQ(BaseStore::load(), model->customBases());
}

} // namespace
