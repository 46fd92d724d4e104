#pragma once

#include <QPointer>
#include <QScrollBar>

class QAbstractScrollArea;

// A thin vertical scroll bar drawn over the right edge of a scroll area
// instead of beside it: the content keeps its width whether it scrolls or
// not. It follows the area's own (hidden) bar, which still takes the wheel.
class OverlayScrollBar final : public QScrollBar
{
    Q_OBJECT

public:
    // Puts an overlay bar on the area; the area owns it.
    static OverlayScrollBar *attach(QAbstractScrollArea *area);
    Q_DISABLE_COPY_MOVE(OverlayScrollBar)

    static constexpr int thickness = 6;
    static constexpr int inset = 2;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit OverlayScrollBar(QAbstractScrollArea *area);
    void follow();
    void place();

    QPointer<QAbstractScrollArea> m_area;
};
