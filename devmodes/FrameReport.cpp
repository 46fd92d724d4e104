#include "devmodes/FrameReport.h"

#include <cstdio>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

namespace {

// VmRSS of /proc/self/status, in kB.
QByteArray residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return "0";
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0);
    }
    return "0";
}

} // namespace

FrameReport::FrameReport(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    // Any widget of the window: an opaque child may cover the window itself,
    // which then never paints.
    QCoreApplication::instance()->installEventFilter(this);
}

bool FrameReport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_painted && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == m_window) {
        m_painted = true;
        // The top-level widget paints first; its children follow within the
        // same frame, which is flushed before the next turn of the loop.
        QTimer::singleShot(0, this, [] {
            std::printf("frame\n");
            std::fflush(stdout);
            QTimer::singleShot(500, [] {
                std::printf("rss %s\n", residentKilobytes().constData());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        });
    }
    return QObject::eventFilter(watched, event);
}
