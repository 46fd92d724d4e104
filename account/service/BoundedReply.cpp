#include "account/service/BoundedReply.h"

#include <QMetaObject>
#include <QNetworkReply>
#include <QTimer>

#include <QCoroNetworkReply>

namespace BoundedReply {

QCoro::Task<Body> read(QNetworkReply &reply, qint64 limit, std::chrono::milliseconds deadline)
{
    reply.setReadBufferSize(readBufferSize);
    Body body;
    // Aborting finishes the reply at once, which resumes this coroutine and
    // ends its frame while a handler below may still run: abort from the
    // event loop instead.
    const auto stop = [&reply, &body](Outcome why) {
        if (body.outcome != Outcome::finished)
            return;
        body.outcome = why;
        if (!reply.isFinished())
            QMetaObject::invokeMethod(&reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    const auto take = [&reply, &body, limit, stop] {
        while (body.outcome == Outcome::finished && reply.bytesAvailable() > 0) {
            body.bytes += reply.read(limit + 1 - body.bytes.size());
            if (body.bytes.size() > limit)
                stop(Outcome::tooLarge);
        }
    };
    const auto checkLength = [&reply, limit, stop] {
        const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit)
            stop(Outcome::tooLarge);
    };

    // The timer is also the context of the connections: both end with the frame.
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [stop] { stop(Outcome::timedOut); });
    QObject::connect(&reply, &QNetworkReply::metaDataChanged, &timer, checkLength);
    QObject::connect(&reply, &QNetworkReply::readyRead, &timer, take);
    timer.start(deadline);

    if (!reply.isFinished())
        co_await &reply;
    take();
    co_return body;
}

} // namespace BoundedReply
