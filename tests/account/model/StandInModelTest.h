#pragma once

#include <chrono>
#include <ostream>

#include <QString>

#include "account/stores/Session.h"
#include "tests/account/model/ModelFixture.h"
#include "tests/support/Await.h"

// Texts in failure messages as text, not as a list of UTF-16 units.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The model fixture for the account operations: a model whose start-up load
// of the service's settings is over, so that the requests a test counts are
// its own, and whose banners stay while a test reads them.
class StandInModelTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        API::setTimeout(std::chrono::seconds(5));
        makeModel();
    }

    void TearDown() override
    {
        API::setTimeout(API::defaultTimeout);
        ModelTest::TearDown();
    }

    void makeModel()
    {
        model = &ModelTest::makeModel();
        AppModel::Timings timings = fastTimings();
        timings.okBanner = timings.errorBanner = std::chrono::seconds(20);
        model->setTimings(timings);
        service.clearRequests();
    }

    // Logged in without the login request: a session the service accepts.
    void logIn()
    {
        const auto [access, refresh] = service.issueTokens();
        model->setSession(Session{access, refresh, service.account().email});
    }

    QString bannerText() const { return model->banner() ? model->banner()->text : QString(); }

    AppModel *model = nullptr;
};
