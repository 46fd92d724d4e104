#include <chrono>
#include <cstdio>
#include <functional>

#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"
#include "tests/support/standin/StandInDownloads.h"
#include "tests/updater/BundleFixture.h"

namespace {

using namespace std::chrono_literals;

// Lets the system's TLS trust the run's authority through a hashed link in
// the certificate folder, as Qt reads it; the link goes with the object.
class TrustedAuthority final
{
public:
    explicit TrustedAuthority(const QString &pem)
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("x509"), QStringLiteral("-hash"), QStringLiteral("-noout"),
                       QStringLiteral("-in"), pem});
        if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0)
            return;
        const QString hash = QString::fromLatin1(openssl.readAllStandardOutput().trimmed());
        for (int i = 0; i < 10 && m_link.isEmpty(); ++i) {
            const QString link = QStringLiteral("/etc/ssl/certs/%1.%2").arg(hash).arg(i);
            if (QFile::link(pem, link))
                m_link = link;
        }
    }
    ~TrustedAuthority()
    {
        if (!m_link.isEmpty())
            QFile::remove(m_link);
    }
    Q_DISABLE_COPY_MOVE(TrustedAuthority)
    bool trusted() const { return !m_link.isEmpty(); }

private:
    QString m_link;
};

QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Runs the event loop (the servers live in this process) until the condition
// holds or the time is up.
bool pumpUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit)
{
    return QTest::qWaitFor(condition, static_cast<int>(limit.count()));
}

// The new version of the image: it records who it is and whether the old
// process had ended when it started.
const QByteArray newVersion =
    "#!/bin/sh\n"
    "old=$(cat \"$QORVEX_TEST_MARKS/old.pid\")\n"
    "if kill -0 \"$old\" 2>/dev/null && "
    "[ \"$(sed -n 's/.*) \\(.\\).*/\\1/p' /proc/$old/stat)\" != Z ]; then state=running;\n"
    "else state=ended; fi\n"
    "echo \"$$ $state $0\" > \"$QORVEX_TEST_MARKS/started.part\"\n"
    "mv \"$QORVEX_TEST_MARKS/started.part\" \"$QORVEX_TEST_MARKS/started\"\n";

// The whole update road in the window, over real HTTPS that the system
// trusts: the window finds version 2.0 in the manifest, the user presses
// 立即更新 in the sheet, the image comes through the download host's redirect
// to a CDN host, is verified, written and installed over the running bundle,
// and the process ends by itself, with the sheet still open and busy; the new
// version then starts as a new process, only once the old one has ended.
//
// QORVEX_UPDATE_ROAD_MB=330 makes the image that large and times the road
// against curl fetching the same address, for a measurement by hand.
TEST(UpdateRoadTest, NewVersionStartsAfterTheInstall)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to trust the test authority through /etc/ssl/certs";
    TempHome temp;
    const QString authority =
        temp.write(QStringLiteral("authority.pem"), StandInDownloads::authority().toPem());
    const TrustedAuthority trust(authority);
    ASSERT_TRUE(trust.trusted());
    StandInDownloads site;
    StandInDownloads cdn;
    ASSERT_TRUE(site.start());
    ASSERT_TRUE(cdn.start());

    // The running version 1.0 is the window program, in its bundle.
    const QString applications = temp.file(QStringLiteral("Applications"));
    const QString bundle = BundleFixture::makeBundle(applications, QStringLiteral("qorvex-toolbox"),
                                                     QStringLiteral("1.0"));
    const QString executable = bundle + QStringLiteral("/Contents/MacOS/qorvex-toolbox");
    QFile::remove(executable);
    // A hard link where the build lies on the same file system, else a copy.
    if (::link(QORVEX_UPDATE_ROAD_CHILD, QFile::encodeName(executable).constData()) != 0) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(QORVEX_UPDATE_ROAD_CHILD), executable));
    }

    const qsizetype padding = qEnvironmentVariableIntValue("QORVEX_UPDATE_ROAD_MB") * (1 << 20);
    const QString source = temp.file(QStringLiteral("source"));
    BundleFixture::makeBundle(source, QStringLiteral("qorvex-toolbox"), QStringLiteral("2.0"),
                              newVersion, std::max<qsizetype>(padding, 4096));
    const QByteArray image =
        TempHome::read(BundleFixture::makeImage(source, temp.file(QStringLiteral("new.dmg"))));
    ASSERT_FALSE(image.isEmpty());

    const QString onCdn = cdn.publish(QStringLiteral("/cdn/qorvex-toolbox-2.0.dmg"), {image});
    const QString imageURL =
        site.publish(QStringLiteral("/download/qorvex-toolbox-2.0.dmg"),
                     {{}, 302, StandInDownloads::Body::whole, 16384, 0ms, onCdn.toUtf8()});
    const QJsonObject manifest{
        {QStringLiteral("version"), QStringLiteral("2.0")},
        {QStringLiteral("notes"), QJsonArray{QStringLiteral("端到端测试的新版本")}},
        {QStringLiteral("mac"), QJsonObject{{QStringLiteral("url"), imageURL},
                                            {QStringLiteral("sha256"), sha256(image)},
                                            {QStringLiteral("size"), image.size()}}}};
    const QString manifestURL =
        site.publish(QStringLiteral("/download/toolbox-latest.json"),
                     {QJsonDocument(manifest).toJson(QJsonDocument::Compact)});

    // By hand: curl fetches the same address first, into the same kind of folder.
    qint64 curlMs = -1;
    if (padding > 0) {
        QProcess curl;
        QElapsedTimer clock;
        clock.start();
        curl.start(QStringLiteral("curl"),
                   {QStringLiteral("-sSL"), QStringLiteral("--cacert"), authority,
                    QStringLiteral("-o"), temp.file(QStringLiteral("curl.dmg")), imageURL});
        ASSERT_TRUE(pumpUntil([&] { return curl.state() == QProcess::NotRunning; }, 120s));
        curlMs = clock.elapsed();
        ASSERT_EQ(curl.exitCode(), 0) << curl.readAllStandardError().toStdString();
        QFile::remove(temp.file(QStringLiteral("curl.dmg")));
    }

    const QString home = temp.file(QStringLiteral("home"));
    const QString tmp = temp.file(QStringLiteral("tmp"));
    const QString marks = temp.file(QStringLiteral("marks"));
    for (const QString &folder : {home, tmp, marks})
        QDir().mkpath(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR",
          "QORVEX_SELFTEST", "QORVEX_TEST_INSTALL_DMG", "QORVEX_SNAPSHOT", "QORVEX_FRAME_REPORT"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("TMPDIR"), tmp);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QORVEX_SITE"), QStringLiteral("http://127.0.0.1:9"));
    env.insert(QStringLiteral("QORVEX_UPDATE_URL"), manifestURL);
    env.insert(QStringLiteral("QORVEX_TEST_MARKS"), marks);

    QProcess window;
    window.setProcessEnvironment(env);
    window.setProcessChannelMode(QProcess::MergedChannels);
    window.start(executable, {});
    ASSERT_TRUE(window.waitForStarted(20000));
    const qint64 oldPid = window.processId();
    temp.write(QStringLiteral("marks/old.pid"), QByteArray::number(oldPid));

    // A few seconds for the small image; the by-hand run waits longer.
    const bool ended =
        pumpUntil([&] { return window.state() == QProcess::NotRunning; }, padding > 0 ? 600s : 60s);
    const QString output = QString::fromUtf8(window.readAll());
    if (!ended) {
        window.kill();
        window.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << output.toStdString();
    EXPECT_EQ(window.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(window.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("pressed 立即更新"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("phase installing"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("phase failed"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("phase manual"))) << output.toStdString();

    const QString startedFile = marks + QStringLiteral("/started");
    ASSERT_TRUE(pumpUntil([&] { return QFileInfo::exists(startedFile); }, 30s))
        << output.toStdString();
    const QStringList started =
        QString::fromUtf8(TempHome::read(startedFile)).trimmed().split(u' ');
    ASSERT_EQ(started.size(), 3) << started.join(u' ').toStdString();
    EXPECT_NE(started[0].toLongLong(), oldPid);
    EXPECT_EQ(started[1], QStringLiteral("ended"));
    EXPECT_EQ(started[2], executable);

    EXPECT_EQ(BundleFixture::versionOf(bundle), QStringLiteral("2.0"));
    EXPECT_EQ(QDir(home + QStringLiteral("/Downloads")).entryList(QDir::Files | QDir::Hidden),
              QStringList());
    EXPECT_EQ(QDir(tmp).entryList({QStringLiteral("qorvex-update-*")}, QDir::AllEntries),
              QStringList());
    EXPECT_FALSE(QFileInfo::exists(applications + QStringLiteral("/.qorvex-toolbox-update.app")));
    EXPECT_EQ(cdn.requests().size(), padding > 0 ? 2 : 1); // curl fetched it too

    if (padding > 0) {
        const QRegularExpression took(QStringLiteral("image on disk after (\\d+) ms"));
        const QRegularExpressionMatch match = took.match(output);
        ASSERT_TRUE(match.hasMatch()) << output.toStdString();
        const qint64 appMs = match.captured(1).toLongLong();
        std::printf("%lld MiB: curl %lld ms, the window %lld ms (limit %lld ms)\n%s",
                    static_cast<long long>(padding >> 20), static_cast<long long>(curlMs),
                    static_cast<long long>(appMs), static_cast<long long>(4 * curlMs + 3000),
                    qPrintable(output));
        EXPECT_LE(appMs, 4 * curlMs + 3000);
    }
}

} // namespace
