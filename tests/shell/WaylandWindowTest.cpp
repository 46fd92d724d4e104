/*
 * Tests the application under a private headless Weston compositor. HeadlessWeston starts Weston
 * in its own runtime folder, waits until the socket file appears, and records a failure text; its
 * destructor terminates it, then kills it after ten seconds. applicationEnvironment gives each
 * launch a separate home on that compositor, with inherited test switches removed. The test first
 * runs one reporting launch, then a long-lived first copy, then a second copy that must hand over
 * and exit while the first keeps running.
 */
#include <sys/stat.h>

#include <QFile>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "main/SingleInstance.h"

namespace {

// A headless Weston of the test's own, with one output of the given size
// under Weston's own panel.
class HeadlessWeston final
{
public:
    explicit HeadlessWeston(QSize output)
    {
        // A missing executable sets the one failure text the test treats as a skip; every other
        // failure fails the test.
        const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
        if (weston.isEmpty()) {
            m_failure = "no weston on PATH";
            return;
        }
        ::chmod(QFile::encodeName(m_runtime.path()).constData(), 0700);
        // Weston gets the runtime folder, made owner-only just above, as XDG_RUNTIME_DIR, so its
        // socket file appears inside that folder.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(weston, {QStringLiteral("--backend=headless-backend.so"),
                                 QString(QStringLiteral("--socket=") + socket),
                                 QStringLiteral("--width=%1").arg(output.width()),
                                 QStringLiteral("--height=%1").arg(output.height())});
        // Ready once it listens; a loaded machine may take a while.
        for (int round = 0; round < 600; ++round) {
            if (QFile::exists(m_runtime.filePath(socket)))
                return;
            // Each round waits at most 50 ms, so 600 rounds bound start-up at about 30 s; if
            // Weston exits first, the loop stops early and its merged output becomes the failure
            // text.
            if (m_process.waitForFinished(50))
                break;
        }
        m_failure = "weston did not start: " + m_process.readAll();
    }
    ~HeadlessWeston()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    Q_DISABLE_COPY_MOVE(HeadlessWeston)

    const QByteArray &failure() const { return m_failure; }

    // The application in a home of its own, on this compositor.
    QProcessEnvironment applicationEnvironment(const QString &home) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Inherited switches that would change a launch's behaviour, an X display, or a leftover
        // activation token are removed so that each launch starts the same way.
        for (const char *name : {"QORVEX_SELFTEST", "QORVEX_TEST_INSTALL_DMG", "QORVEX_SNAPSHOT",
                                 "QORVEX_FRAME_REPORT", "DISPLAY", "XDG_ACTIVATION_TOKEN"})
            environment.remove(QString::fromUtf8(name));
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        environment.insert(QStringLiteral("QORVEX_SITE"), QStringLiteral("http://127.0.0.1:9"));
        return environment;
    }

private:
    // The same relative name is passed as Weston's --socket and as WAYLAND_DISPLAY; it resolves
    // under the shared runtime folder.
    const QString socket = QStringLiteral("qorvex-test");
    QTemporaryDir m_runtime;
    QProcess m_process;
    QByteArray m_failure;
};

// On Wayland the window opens natively, and on a 1280 × 720 output under a
// panel the compositor does not report it asks to be maximised, which fits
// it. A second launch hands its activation token over and ends with 0.
TEST(WaylandWindowTest, OpensNativelyAndHandsOver)
{
    const HeadlessWeston weston(QSize(1280, 720));
    if (weston.failure() == "no weston on PATH")
        GTEST_SKIP() << weston.failure().constData();
    ASSERT_TRUE(weston.failure().isEmpty()) << weston.failure().constData();
    QTemporaryDir home;
    const QString program = QStringLiteral(QORVEX_APPLICATION_EXECUTABLE);

    QProcess reporting;
    QProcessEnvironment environment = weston.applicationEnvironment(home.path());
    environment.insert(QStringLiteral("QORVEX_FRAME_REPORT"), QStringLiteral("1"));
    // WAYLAND_DEBUG makes the client log its protocol traffic on stderr, which the maximise check
    // below searches.
    environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("1"));
    reporting.setProcessEnvironment(environment);
    reporting.start(program, {});
    ASSERT_TRUE(reporting.waitForFinished(60000));
    const QByteArray protocol = reporting.readAllStandardError();
    // Only the last 2000 bytes of the protocol log are printed, to keep failure messages short.
    EXPECT_EQ(reporting.exitCode(), 0) << protocol.right(2000).constData();
    EXPECT_TRUE(reporting.readAllStandardOutput().startsWith("frame\n"));
    EXPECT_TRUE(protocol.contains("xdg_toplevel@") && protocol.contains(".set_maximized()"));

    QProcess first;
    first.setProcessEnvironment(weston.applicationEnvironment(home.path()));
    first.start(program, {});
    const QString folder =
        home.filePath(QStringLiteral("Library/Application Support/qorvex-toolbox"));
    // Up to 1200 rounds of 50 ms, about 60 s, until the first copy publishes an address in its
    // support folder; the first copy exiting meanwhile fails the test.
    for (int round = 0; round < 1200 && SingleInstance::runningCopyAddress(folder).isEmpty();
         ++round)
        ASSERT_FALSE(first.waitForFinished(50)) << first.readAllStandardError().constData();
    QProcess second;
    environment = weston.applicationEnvironment(home.path());
    environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"),
                       QStringLiteral("token-of-the-launcher"));
    second.setProcessEnvironment(environment);
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();
    // The first copy is still running, which shows the second copy handed over rather than taking
    // its place.
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    if (!first.waitForFinished(20000))
        first.kill();
}

} // namespace
