#include "account/service/API.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "account/service/APIError.h"
#include "account/service/BoundedReply.h"
#include "tests/support/Await.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/standin/StandInHostileHost.h"

namespace {

using namespace std::chrono_literals;
using Hostile = StandInHostileHost::Reply;

// Far below what an unbounded read of these replies would take.
constexpr qint64 memorySlack = qint64{48} << 20;

// A reply of `length` bytes that starts like an envelope but never closes it.
Hostile unterminated(qint64 length)
{
    Hostile reply = Hostile::sized(length);
    reply.contentType = "application/json";
    reply.prefix = R"({"code":0,"data":")";
    return reply;
}

// Replies that would keep a request reading for ever, or far too much: each
// ends as a network error, at the latest at the time-out counted from the
// start of the request, without the process growing with the reply. The
// models probe ends the same way, with no answer.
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
        {"endless body", Hostile::endless(), 8s, tooLarge, 0, 6000},
        {"length announced above the limit", unterminated(qint64{400} << 20), 8s, tooLarge, 0,
         6000},
        {"one byte per 200 ms, each inside Qt's idle time-out", Hostile::trickle(200ms), 1500ms,
         timedOut, 1400, 4000},
        // The whole limit is read: the body fails as a body, not for its size.
        {"exactly the limit", unterminated(BoundedReply::defaultLimit), 8s,
         QStringLiteral("服务器返回 HTTP 200"), 0, 6000},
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
        const bool peakReset = PeakMemory::reset();
        const qint64 before = PeakMemory::resident();
        QElapsedTimer clock;
        clock.start();
        QString text;
        try {
            awaitTask(API::call(QStringLiteral("/settings/public"), QStringLiteral("GET"), {},
                                QStringLiteral("token")));
            text = QStringLiteral("no error");
        } catch (const APIError &error) {
            text = error.errorDescription();
        }
        EXPECT_GE(clock.elapsed(), c.shortestMs);
        EXPECT_LT(clock.elapsed(), c.longestMs);
        EXPECT_EQ(text.toStdString(), c.expected.toStdString());
        if (peakReset) {
            EXPECT_LT(PeakMemory::peak() - before, BoundedReply::defaultLimit + memorySlack);
        }

        if (c.expected != tooLarge && c.expected != timedOut)
            continue;
        // Right after a cut-off reply, the connection's thread may still be
        // draining the old body: the probe is bounded by its time-out, not by
        // the size rows' quicker end.
        clock.restart();
        EXPECT_EQ(awaitTask(API::models(QStringLiteral("qx-key"))), API::ModelsReply{});
        EXPECT_LT(clock.elapsed(), (c.timeout + 3s).count());
    }
    API::setSite(std::nullopt);
    API::setTimeout(API::defaultTimeout);
}

} // namespace
