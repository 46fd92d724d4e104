#include "account/service/API.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "account/service/APIError.h"
#include "account/service/BoundedReply.h"
#include "tests/support/Await.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/standin/StandInHostileHost.h"
#include "tests/support/standin/StandInService.h"

namespace {

using namespace std::chrono_literals;
using Hostile = StandInHostileHost::Reply;

// What a request may add to the process's peak: the body up to the limit,
// one read buffer and Qt's own, with room for a loaded machine. Without a
// bounded read buffer the process takes in all the host sends until the
// abort gets through a busy event loop.
constexpr qint64 growthBound = qint64{32} << 20;

// A reply of `length` bytes that starts like an envelope but never closes it.
Hostile unterminated(qint64 length)
{
    Hostile reply = Hostile::sized(length);
    reply.contentType = "application/json";
    reply.prefix = R"({"code":0,"data":")";
    return reply;
}

// While a request runs, the main thread is kept busy until the host sent
// four times the bound (or stopped writing): without a bounded read buffer,
// the process holds all of it by then.
constexpr qint64 busyBytes = 4 * growthBound;
constexpr std::chrono::milliseconds busyStill = 300ms;

// Keeps the main thread busy while the host sends, then awaits the request
// and checks the process's peak grew by less than the bound (unless there is
// no way to measure, as under the sanitizers). QCoro's tasks are eager: the
// request is out once it is made.
template <typename T>
T awaitBounded(const char *what, const StandInHostileHost &host, QCoro::Task<T> request)
{
    const bool peakReset = PeakMemory::reset();
    const qint64 before = PeakMemory::resident();
    host.waitWhileSending(busyBytes, busyStill);
    T result = awaitTask(std::move(request));
    if (peakReset) {
        EXPECT_LT(PeakMemory::peak() - before, growthBound) << what;
    }
    return result;
}

// Replies that would keep a request reading for ever, or far too much: each
// ends as a network error, at the latest at the time-out counted from the
// start of the request, without the process growing with the reply, however
// fast the host writes and however busy the main thread is. The models probe
// ends the same way, with no answer.
TEST(APIBoundsTest, HostileRepliesEndInTimeAndSize)
{
    const QString tooLarge = QStringLiteral("网络连接失败：服务器返回的内容过大");
    const QString timedOut = QStringLiteral("网络连接失败：请求超时");
    struct Case
    {
        const char *name;
        Hostile reply;
        std::chrono::milliseconds timeout;
        QString expected; // the error's text
        qint64 shortestMs;
        qint64 longestMs;
    };
    const QList<Case> cases = {
        {"endless body without length", Hostile::endless(), 8s, tooLarge, 0, 6000},
        {"endless chunked body", Hostile::endlessChunked(), 8s, tooLarge, 0, 6000},
        {"length announced above the limit", unterminated(qint64{400} << 20), 8s, tooLarge, 0,
         6000},
        {"one byte per 200 ms, each inside Qt's idle time-out", Hostile::trickle(200ms), 1500ms,
         timedOut, 1400, 4000},
        // The whole limit is read: the body fails as a body, not for its size.
        {"exactly the limit", unterminated(BoundedReply::defaultLimit), 8s,
         QStringLiteral("服务器返回 HTTP 200"), 0, 6000},
    };
    // The call's text: its error's, or "no error".
    const auto outcome = [](QCoro::Task<QJsonValue> call) -> QCoro::Task<QString> {
        try {
            co_await std::move(call);
            co_return QStringLiteral("no error");
        } catch (const APIError &error) {
            co_return error.errorDescription();
        }
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A host of its own per row: a connection the previous row cut off
        // must not decide how this one goes.
        StandInHostileHost host;
        ASSERT_TRUE(host.start());
        API::setSite(host.url());
        host.setReply(c.reply);
        API::setTimeout(c.timeout);
        QElapsedTimer clock;
        clock.start();
        const QString text =
            awaitBounded("call", host,
                         outcome(API::call(QStringLiteral("/settings/public"),
                                           QStringLiteral("GET"), {}, QStringLiteral("token"))));
        EXPECT_GE(clock.elapsed(), c.shortestMs);
        EXPECT_LT(clock.elapsed(), c.longestMs);
        EXPECT_EQ(text.toStdString(), c.expected.toStdString());

        if (c.expected != tooLarge && c.expected != timedOut)
            continue;
        // Right after a cut-off reply, the connection's thread may still be
        // draining the old body: the probe is bounded by its time-out, not by
        // the size rows' quicker end.
        clock.restart();
        EXPECT_EQ(awaitBounded("models", host, API::models(QStringLiteral("qx-key"))),
                  API::ModelsReply{});
        EXPECT_LT(clock.elapsed(), (c.timeout + 3s).count());
    }
    API::setSite(std::nullopt);
    API::setTimeout(API::defaultTimeout);
}

// Replies many read buffers long but under the limit arrive whole, in order,
// on both request roads.
TEST(APIBoundsTest, LargeRepliesUnderTheLimitArriveWhole)
{
    StandInService service;
    ASSERT_TRUE(service.start());
    API::setSite(service.url());

    constexpr qint64 size = qint64{3} << 20;
    QString text;
    for (int i = 0; text.size() < size; ++i)
        text += QString::number(i) + u' ';
    service.script("GET", QStringLiteral("/api/v1/large"), StandInService::Reply::success(text));
    EXPECT_EQ(awaitTask(API::call(QStringLiteral("/large"))).toString(), text);

    QStringList models;
    QJsonArray items;
    for (int i = 0; i < 150000; ++i) {
        models.append(QStringLiteral("model-%1").arg(i));
        items.append(QJsonObject{{QStringLiteral("id"), models.last()}});
    }
    service.script("GET", QStringLiteral("/v1/models"),
                   StandInService::Reply::json(200, QJsonObject{{QStringLiteral("data"), items}}));
    EXPECT_EQ(awaitTask(API::models(QStringLiteral("qx-key"))), (API::ModelsReply{200, models}));

    API::setSite(std::nullopt);
}

} // namespace
