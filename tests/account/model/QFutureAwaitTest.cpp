#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>
#include <QPromise>
#include <QString>
#include <QTimer>
#include <QtConcurrent>

#include <QCoroFuture>
#include <QCoroTask>

#include <gtest/gtest.h>

#include "tests/support/Await.h"

// The account and updater layers co_await QFutures from QtConcurrent::run
// directly. These tests pin down that the awaiting coroutine resumes exactly
// once whether the future is already finished, finishes while the awaiter
// suspends, or finishes later, and that nothing resumes it afterwards.

namespace {

// Lets queued watcher events arrive, which would carry a second resume.
void drainEvents()
{
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

QCoro::Task<int> awaitValue(QFuture<int> future, int &resumes)
{
    try {
        const int value = co_await future;
        ++resumes;
        co_return value;
    } catch (...) {
        ++resumes;
        throw;
    }
}

QCoro::Task<> awaitVoid(QFuture<void> future, int &resumes)
{
    co_await future;
    ++resumes;
}

struct ValueCase
{
    const char *name;
    std::function<QFuture<int>(int)> make;
};

} // namespace

// A value future resumes its awaiter once with its result, however early it finishes.
TEST(QFutureAwait, ValueFutureResumesOnceWithItsResult)
{
    const std::vector<ValueCase> cases = {
        {"already finished", [](int value) { return QtFuture::makeReadyFuture(value); }},
        {"run, finishing at once",
         [](int value) { return QtConcurrent::run([value] { return value; }); }},
        {"finished later from the event loop",
         [](int value) {
             auto promise = std::make_shared<QPromise<int>>();
             promise->start();
             QTimer::singleShot(1, [promise, value] {
                 promise->addResult(value);
                 promise->finish();
             });
             return promise->future();
         }},
    };
    for (const ValueCase &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        int resumes = 0;
        constexpr int rounds = 200;
        for (int round = 0; round < rounds; ++round)
            EXPECT_EQ(awaitTask(awaitValue(testCase.make(round), resumes)), round);
        drainEvents();
        EXPECT_EQ(resumes, rounds);
    }
}

// A void future resumes its awaiter once, already finished or finishing at once.
TEST(QFutureAwait, VoidFutureResumesOnce)
{
    int resumes = 0;
    constexpr int rounds = 200;
    for (int round = 0; round < rounds; ++round) {
        awaitTask(awaitVoid(QtFuture::makeReadyFuture(), resumes));
        awaitTask(awaitVoid(QtConcurrent::run([] {}), resumes));
    }
    drainEvents();
    EXPECT_EQ(resumes, 2 * rounds);
}

// Many awaiters suspended on one event loop each resume once, after their task object is gone.
TEST(QFutureAwait, DetachedAwaitersResumeOnceEach)
{
    int resumes = 0;
    constexpr int awaiters = 500;
    for (int index = 0; index < awaiters; ++index)
        awaitValue(QtConcurrent::run([index] { return index; }), resumes);
    QEventLoop loop;
    QTimer deadline;
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(2000);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (resumes >= awaiters)
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    drainEvents();
    EXPECT_EQ(resumes, awaiters);
}

// A future whose work threw rethrows in the awaiter, which resumes once.
TEST(QFutureAwait, ThrownErrorReachesTheAwaiterOnce)
{
    int resumes = 0;
    auto failing = []() -> int { throw QUnhandledException(); };
    EXPECT_THROW(awaitTask(awaitValue(QtConcurrent::run(failing), resumes)), QUnhandledException);
    drainEvents();
    EXPECT_EQ(resumes, 1);
}
