#pragma once

#include <QObject>

class QWidget;

// Prints "frame" on standard output once the window's first frame is painted,
// then, after the window has idled a moment, "rss <kB>" with the process's
// resident memory, and quits.
class FrameReport final : public QObject
{
    Q_OBJECT

public:
    explicit FrameReport(QWidget *window);
    Q_DISABLE_COPY_MOVE(FrameReport)

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window = nullptr;
    bool m_painted = false;
};
