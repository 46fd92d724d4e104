#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <signal.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QProcessEnvironment>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include "account/model/AppModel.h"
#include "account/service/API.h"
#include "engine/platform/AppControl.h"
#include "engine/platform/Platform.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FixtureApplication.h"
#include "tests/support/TempHome.h"
#include "tests/support/UserHomeTest.h"
#include "tests/support/standin/StandInService.h"

// Reaches the model's private operations.
struct AppModelTestAccess
{
    static QCoro::Task<QJsonValue> authed(AppModel &model, QString path,
                                          QString method = QStringLiteral("GET"),
                                          std::optional<QJsonObject> body = std::nullopt)
    {
        return model.authed(std::move(path), std::move(method), std::move(body));
    }

    // Lets the readings of the user's environment asked for so far end.
    static bool settleReading(AppModel &model)
    {
        QElapsedTimer timer;
        timer.start();
        while (model.m_readingsEnded < model.m_readingsStarted || model.m_readAgain) {
            if (timer.hasExpired(30000))
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    // How many readings have started.
    static int readings(const AppModel &model) { return model.m_readingsStarted; }
};

// The desktop as the model's tests see it: applications only from the test's
// folder (running ones too, so other test processes' bundles never count),
// a terminal that can be present or absent, and addresses, folders and
// selected files noted instead of opened.
class ModelPlatform final : public Platform
{
public:
    QString apps;
    bool terminalPresent = true;

    QStringList applicationFolders() const override { return {apps}; }
    QList<RunningApplication> runningApplications() const override
    {
        QList<RunningApplication> ours;
        const QList<RunningApplication> all = Platform::runningApplications();
        for (const RunningApplication &app : all) {
            if (app.bundlePath.startsWith(apps + u'/'))
                ours.append(app);
        }
        return ours;
    }
    QFuture<bool> openInTerminal(const QString &scriptPath,
                                 const QProcessEnvironment &environment) const override
    {
        const QMutexLocker lock(&m_mutex);
        m_scripts.append(scriptPath);
        m_environments.append(environment);
        return QtFuture::makeReadyFuture(terminalPresent);
    }
    // The user's shell whose environment the model reads: sh, which reads
    // no start-up file here, unless a test chooses another.
    QString userShell() const override
    {
        const QMutexLocker lock(&m_mutex);
        return m_userShell;
    }
    void setUserShell(const QString &shell)
    {
        const QMutexLocker lock(&m_mutex);
        m_userShell = shell;
    }
    bool openAddress(const QUrl &url) const override
    {
        const QMutexLocker lock(&m_mutex);
        m_opened.append(url);
        return true;
    }
    void revealFile(const QString &path) const override
    {
        const QMutexLocker lock(&m_mutex);
        m_revealed.append(path);
    }

    QStringList scripts() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_scripts;
    }
    QList<QProcessEnvironment> environments() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_environments;
    }
    QList<QUrl> opened() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_opened;
    }
    QStringList revealed() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_revealed;
    }

private:
    mutable QMutex m_mutex;
    mutable QStringList m_scripts;
    mutable QList<QProcessEnvironment> m_environments;
    mutable QList<QUrl> m_opened;
    mutable QStringList m_revealed;
    QString m_userShell = QStringLiteral("/bin/sh");
};

// A model over a fresh home folder (the running user's too, for the session
// and address stores), talking to a stand-in service, with short waits.
class ModelTest : public UserHomeTest
{
protected:
    static AppModel::Timings fastTimings()
    {
        using namespace std::chrono_literals;
        AppModel::Timings timings;
        timings.okBanner = 250ms;
        timings.errorBanner = 450ms;
        timings.okBannerAssisted = 1000ms;
        timings.errorBannerAssisted = 1800ms;
        timings.reopenWait = 80ms;
        timings.recheckWait = 60ms;
        // Generous: a loaded machine can take a while to end a process.
        timings.quitPolling = {20ms, 250};
        return timings;
    }

    void SetUp() override
    {
        UserHomeTest::SetUp();
        platform.apps = apps.path();
        Platform::install(&platform);
        ASSERT_TRUE(service.start());
        API::setSite(service.url());
    }

    void TearDown() override
    {
        for (const QString &id : std::as_const(m_applicationIDs)) {
            for (const RunningApplication &app : AppControl::running(id))
                ::kill(static_cast<pid_t>(app.pid), SIGKILL);
            EXPECT_TRUE(waitUntil([&] { return AppControl::running(id).isEmpty(); }));
        }
        m_model.reset();
        Platform::install(nullptr);
        API::setSite(std::nullopt);
        UserHomeTest::TearDown();
    }

    // Builds the model; by default waits until its start-up load of the
    // service's settings has ended.
    AppModel &makeModel(bool waitForSettings = true, const QString &writerHome = {})
    {
        m_model.reset();
        m_model = std::make_unique<AppModel>(writerHome.isEmpty() ? home.path() : writerHome);
        m_model->setTimings(fastTimings());
        if (waitForSettings) {
            bool loaded = false;
            const QMetaObject::Connection connection = QObject::connect(
                m_model.get(), &AppModel::settingsLoaded, [&loaded] { loaded = true; });
            EXPECT_TRUE(waitUntil([&] { return loaded; }));
            QObject::disconnect(connection);
        }
        return *m_model;
    }

    // Installs "<name>.app" with the identifier in the test's application
    // folder, starts it and waits until it runs; `setup` are shell lines its
    // executable runs first (a trap for TERM). It is killed at the end.
    bool startApplication(const QString &name, const QString &id, const QByteArray &setup = {})
    {
        using namespace std::chrono_literals;
        const QString executable = writeFixtureApplication(apps, name, id, setup, 50ms);
        m_applicationIDs.append(id);
        AppControl::launch(id);
        const QString ready = executable + QStringLiteral(".ready");
        return waitUntil(
            [&] { return AppControl::running(id).size() == 1 && QFile::exists(ready); });
    }

    AppModel &model() { return *m_model; }
    // The model goes away, as it may while its operations still wait.
    void dropModel() { m_model.reset(); }

    TempHome apps;
    ModelPlatform platform;
    StandInService service;

private:
    std::unique_ptr<AppModel> m_model;
    QStringList m_applicationIDs;
};
