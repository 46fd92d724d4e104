#include "updater/Updater.h"

#include <memory>

#include <QEventLoop>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include "engine/catalogue/Settings.h"
#include "tests/support/Await.h"
#include "tests/support/TempHome.h"
#include "tests/support/standin/StandInService.h"
#include "tests/updater/BundleFixture.h"

namespace {

using namespace std::chrono_literals;
using Phase = Updater::Phase;
using Banners = QList<QPair<Banner::Kind, QString>>;

const QString manifestPath = QStringLiteral("/download/toolbox-latest.json");
const QString running = QStringLiteral("20261120a");

void spin(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

UpdateInfo infoFor(const QString &version)
{
    return UpdateInfo{
        version,      {},           QUrl(QStringLiteral("https://dl.example/old.dmg")),
        std::nullopt, std::nullopt, QStringLiteral("https://example.com/page")};
}

// A controller pointed at the stand-in's manifest, with its banners recorded.
class UpdaterCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        QSettings().remove(Updater::skipKey());
    }
    void TearDown() override { QSettings().remove(Updater::skipKey()); }

    std::unique_ptr<Updater> makeUpdater(const QString &version = running,
                                         std::chrono::milliseconds firstCheck = 3s,
                                         std::chrono::milliseconds interval = 6h)
    {
        Updater::Options options;
        options.manifestURL = service.url() + manifestPath;
        options.runningVersion = version;
        options.firstCheckDelay = firstCheck;
        options.checkInterval = interval;
        options.openAddress = [this](const QString &address) { opened.append(address); };
        auto updater = std::make_unique<Updater>(options);
        updater->notify = [this](Banner::Kind kind, const QString &text) {
            banners.append({kind, text});
        };
        return updater;
    }

    void publish(const QString &version)
    {
        service.manifest() =
            service.manifestFor(version, QStringLiteral("https://dl.example/t.dmg"), "image");
    }

    qsizetype checks() const { return service.requestsTo(manifestPath).size(); }

    StandInService service;
    Banners banners;
    QStringList opened;
};

// A second check while one is in flight returns at once, without a request
// and without a banner, also when both are manual.
TEST_F(UpdaterCheckTest, SecondCheckWhileOneRunsIsDropped)
{
    publish(QStringLiteral("20261101a"));
    auto updater = makeUpdater();
    QList<bool> checking;
    QObject::connect(updater.get(), &Updater::checkingChanged,
                     [&] { checking.append(updater->checking()); });

    QCoro::Task<> first = updater->check(true);
    QCoro::Task<> second = updater->check(true);
    EXPECT_TRUE(second.isReady());
    awaitTask(std::move(first));

    EXPECT_EQ(checks(), 1);
    EXPECT_EQ(banners,
              (Banners{{Banner::Kind::ok, QStringLiteral("已是最新版本（20261120a）。")}}));
    EXPECT_EQ(checking, (QList<bool>{true, false}));
}

// What each outcome does to the fields, and the banner of a manual check.
TEST_F(UpdaterCheckTest, OutcomesAndBanners)
{
    const UpdateInfo earlier = infoFor(QStringLiteral("20261121a"));
    struct Case
    {
        const char *name;
        std::optional<QString> published; // nothing: the manifest answers 404
        bool manual;
        std::optional<QString> available;
        bool sheet;
        Banners banners;
    };
    const QList<Case> cases = {
        {"manual, no manifest",
         std::nullopt,
         true,
         earlier.version,
         false,
         {{Banner::Kind::error, QStringLiteral("检查更新失败，请检查网络后重试。")}}},
        {"automatic, no manifest", std::nullopt, false, earlier.version, false, {}},
        {"manual, same version",
         running,
         true,
         std::nullopt,
         false,
         {{Banner::Kind::ok, QStringLiteral("已是最新版本（20261120a）。")}}},
        {"automatic, older version", QStringLiteral("20261119z"), false, std::nullopt, false, {}},
        {"manual, newer version",
         QStringLiteral("20261201a"),
         true,
         QStringLiteral("20261201a"),
         true,
         {}},
        {"automatic, newer version",
         QStringLiteral("20261121b"),
         false,
         QStringLiteral("20261121b"),
         true,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        banners.clear();
        service.manifest() = {};
        if (c.published)
            publish(*c.published);
        auto updater = makeUpdater();
        updater->setAvailable(earlier);
        updater->setPhase(Phase::failed(QStringLiteral("earlier failure")));

        awaitTask(updater->check(c.manual));

        EXPECT_EQ(updater->available() ? std::optional(updater->available()->version)
                                       : std::nullopt,
                  c.available);
        EXPECT_EQ(updater->showDialog(), c.sheet);
        EXPECT_EQ(updater->phase(),
                  c.sheet ? Phase::idle() : Phase::failed(QStringLiteral("earlier failure")));
        EXPECT_EQ(banners, c.banners);
        EXPECT_FALSE(updater->checking());
    }
}

// A build without a version never checks on its own, but a manual check
// offers whatever the manifest names; an empty version still checks.
TEST_F(UpdaterCheckTest, DevBuildChecksOnlyByHand)
{
    publish(QStringLiteral("0.0.1"));
    auto dev = makeUpdater(QStringLiteral("dev"), 1ms, 10ms);
    dev->start();
    spin(80ms);
    EXPECT_EQ(checks(), 0);
    EXPECT_FALSE(dev->showDialog());

    awaitTask(dev->check(true));
    EXPECT_EQ(checks(), 1);
    EXPECT_TRUE(dev->showDialog());
    EXPECT_EQ(dev->available()->version, QStringLiteral("0.0.1"));
    EXPECT_TRUE(banners.isEmpty());

    auto empty = makeUpdater(QString());
    awaitTask(empty->check(false));
    EXPECT_EQ(checks(), 2);
    EXPECT_TRUE(empty->showDialog());
}

// start() removes a staging copy, checks after its delay and then on every
// interval, and does all of it once however often it is called.
TEST_F(UpdaterCheckTest, StartCleansUpThenChecksOnTimer)
{
    TempHome temp;
    FixturePlatform platform;
    platform.application = temp.file(QStringLiteral("Applications/qorvex-toolbox.app"));
    const QString staged = temp.write(
        QStringLiteral("Applications/.qorvex-toolbox-update.app/Contents/Info.plist"), "x");
    const ScopedPlatform scoped(platform);
    publish(running);
    auto updater = makeUpdater(running, 60ms, 100ms);

    updater->start();
    updater->start();
    EXPECT_FALSE(TempHome::exists(staged));
    spin(30ms);
    EXPECT_EQ(checks(), 0);
    spin(400ms); // first check at 60 ms, then at 100, 200, 300, 400 ms
    EXPECT_GE(checks(), 3);
    EXPECT_LE(checks(), 7); // a second timer would double it
    EXPECT_TRUE(banners.isEmpty());
    EXPECT_FALSE(SNAPSHOT_MODE());
}

// A skipped version is not offered by automatic checks (while available is
// still set), a manual check offers it, and a later version is offered again.
TEST_F(UpdaterCheckTest, SkippedVersion)
{
    auto updater = makeUpdater();
    publish(QStringLiteral("20261125a"));
    awaitTask(updater->check(false));
    ASSERT_TRUE(updater->showDialog());

    updater->skip();
    EXPECT_FALSE(updater->showDialog());
    EXPECT_EQ(QSettings().value(Updater::skipKey()).toString(), QStringLiteral("20261125a"));
    EXPECT_EQ(updater->available()->version, QStringLiteral("20261125a"));

    awaitTask(updater->check(false));
    EXPECT_FALSE(updater->showDialog());
    EXPECT_EQ(updater->available()->version, QStringLiteral("20261125a"));

    awaitTask(updater->check(true));
    EXPECT_TRUE(updater->showDialog());
    updater->setShowDialog(false);

    publish(QStringLiteral("20261126a"));
    awaitTask(updater->check(false));
    EXPECT_TRUE(updater->showDialog());
    EXPECT_EQ(updater->available()->version, QStringLiteral("20261126a"));
}

// skip() with nothing available only hides the sheet.
TEST_F(UpdaterCheckTest, SkipWithNothingAvailableWritesNothing)
{
    auto updater = makeUpdater();
    updater->setShowDialog(true);
    updater->skip();
    EXPECT_FALSE(updater->showDialog());
    EXPECT_FALSE(QSettings().contains(Updater::skipKey()));
}

// A newer version found while a download or an install runs replaces
// available and leaves the phase and the sheet alone.
TEST_F(UpdaterCheckTest, CheckDuringDownloadLeavesPhaseAlone)
{
    publish(QStringLiteral("20261201a"));
    for (const Phase &busy : {Phase::downloading(0.5), Phase::installing()}) {
        auto updater = makeUpdater();
        updater->setAvailable(infoFor(QStringLiteral("20261130a")));
        updater->setPhase(busy);
        awaitTask(updater->check(true));
        EXPECT_EQ(updater->phase(), busy);
        EXPECT_FALSE(updater->showDialog());
        EXPECT_EQ(updater->available()->version, QStringLiteral("20261201a"));
    }
}

// The download page is the available version's, else the site's; an empty
// page opens nothing. Only an http or https address from the manifest is
// opened: any other opens the site's download page instead.
TEST_F(UpdaterCheckTest, OpenDownloadPage)
{
    auto updater = makeUpdater();
    updater->openDownloadPage();
    UpdateInfo info = infoFor(QStringLiteral("20261201a"));
    updater->setAvailable(info);
    updater->openDownloadPage();
    info.page.clear();
    updater->setAvailable(info);
    updater->openDownloadPage();
    EXPECT_EQ(opened, (QStringList{SITE() + QStringLiteral("/download/#toolbox"),
                                   QStringLiteral("https://example.com/page")}));

    const QString sitePage = SITE() + QStringLiteral("/download/#toolbox");
    const struct
    {
        QString page;
        QString opened;
    } cases[] = {
        {QStringLiteral("http://example.com/dl"), QStringLiteral("http://example.com/dl")},
        {QStringLiteral("HTTPS://example.com/dl"), QStringLiteral("HTTPS://example.com/dl")},
        {QStringLiteral("file:///etc/passwd"), sitePage},
        {QStringLiteral("javascript:alert(1)"), sitePage},
        {QStringLiteral("smb://host/share/app"), sitePage},
        {QStringLiteral("x-terminal-emulator:run"), sitePage},
        {QStringLiteral("http:no-host"), sitePage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        opened.clear();
        info.page = c.page;
        updater->setAvailable(info);
        updater->openDownloadPage();
        EXPECT_EQ(opened, QStringList{c.opened});
    }
}

// Phases are equal when case and payload are.
TEST(UpdaterPhaseTest, EqualByCaseAndPayload)
{
    EXPECT_EQ(Phase(), Phase::idle());
    EXPECT_EQ(Phase::downloading(0.5), Phase::downloading(0.5));
    EXPECT_NE(Phase::downloading(0.5), Phase::downloading(0.25));
    EXPECT_NE(Phase::failed(QStringLiteral("a")), Phase::manual(QStringLiteral("a")));
    EXPECT_NE(Phase::failed(QStringLiteral("a")), Phase::failed(QStringLiteral("b")));
    EXPECT_NE(Phase::downloading(0.0), Phase::idle());
    EXPECT_TRUE(Phase::installing().isBusy());
    EXPECT_FALSE(Phase::manual(QStringLiteral("x")).isBusy());
}

} // namespace
