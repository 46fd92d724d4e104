#pragma once

#include <chrono>

#include <QByteArray>

#include <QCoroTask>

class QNetworkReply;

// Reads a reply's whole body within two bounds a server cannot stretch: a
// size, and a deadline counted from the start of the request. Qt's own
// transfer time-out restarts with every byte that arrives, so a server that
// sends one byte a second would hold a request open for ever.
namespace BoundedReply {

// Far above any reply of the service or any manifest.
inline constexpr qint64 defaultLimit = qint64{4} << 20;

// The most of a reply's body Qt holds that the reader has not taken yet.
// Without it Qt's network thread reads on into memory, whatever the limit,
// until an abort gets through a busy event loop. Small against the limit, yet
// a body the size of the limit still crosses between the threads in a few
// dozen hand-overs.
inline constexpr qint64 readBufferSize = qint64{256} << 10;

enum class Outcome
{
    finished, // the reply ended by itself (successfully or not: see its error())
    tooLarge, // announced or sent more than the limit; aborted
    timedOut, // the deadline passed first; aborted
};

struct Body
{
    Outcome outcome = Outcome::finished;
    QByteArray bytes; // at most limit + 1 bytes
};

// Awaits the end of a reply that has just been sent, reading its body as it
// arrives. The reply is aborted as soon as it exceeds a bound. Call it right
// after the request is made, before the event loop runs: it first bounds the
// reply's read buffer, which Qt's network thread must see before the body
// comes.
QCoro::Task<Body> read(QNetworkReply &reply, qint64 limit, std::chrono::milliseconds deadline);

} // namespace BoundedReply
