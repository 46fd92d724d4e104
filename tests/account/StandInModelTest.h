#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include "account/API.h"
#include "account/AppModel.h"
#include "account/Session.h"
#include "tests/support/Await.h"
#include "tests/support/UserHomeTest.h"
#include "tests/support/standin/StandInService.h"

// A model on a fresh home folder, talking to a fresh stand-in service that it
// has already asked for its public and toolbox settings.
class StandInModelTest : public UserHomeTest
{
protected:
    void SetUp() override
    {
        UserHomeTest::SetUp();
        ASSERT_TRUE(service.start());
        API::setSite(service.url());
        API::setTimeout(std::chrono::seconds(5));
        makeModel();
    }

    void TearDown() override
    {
        model.reset();
        API::setSite(std::nullopt);
        API::setTimeout(API::defaultTimeout);
        UserHomeTest::TearDown();
    }

    // A new model on the home folder whose start-up requests are over, so
    // that the requests a test counts are its own.
    void makeModel()
    {
        const QString toolbox = QStringLiteral("/api/v1/settings/toolbox");
        const qsizetype before = service.requestsTo(toolbox).size();
        model = std::make_unique<AppModel>(home.path());
        ASSERT_TRUE(eventually([&] { return service.requestsTo(toolbox).size() > before; }));
        awaitTask(model->loadSiteEndpoints());
        awaitTask(model->loadDefaultKeySpecs());
        service.clearRequests();
    }

    // Logged in without the login request: a session the service accepts.
    void logIn()
    {
        const auto [access, refresh] = service.issueTokens();
        model->setSession(Session{access, refresh, service.account().email});
    }

    // Runs the event loop until the condition holds; false after the limit.
    static bool eventually(const std::function<bool()> &condition,
                           std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        const QDeadlineTimer deadline(limit);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return true;
    }

    QString bannerText() const { return model->banner() ? model->banner()->text : QString(); }

    StandInService service;
    std::unique_ptr<AppModel> model;
};
