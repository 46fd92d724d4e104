#include "ui/vocabulary/PageScroll.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/vocabulary/OverlayScrollBar.h"

namespace {

// The scroll view of a page. It brings the control that Tab moves to into
// view, but not a control that takes the focus because Qt passes it on from
// one being disabled or hidden: that is no reason to move the page.
class PageScrollArea final : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    bool focusNextPrevChild(bool next) override
    {
        const QWidget *focus = window()->focusWidget();
        if (focus && (!focus->isEnabled() || !focus->isVisible()))
            return QWidget::focusNextPrevChild(next);
        return QScrollArea::focusNextPrevChild(next);
    }
};

} // namespace

PageScroll::PageScroll(QWidget *content, bool snapshot, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
{
    content->setAutoFillBackground(false);
    if (snapshot) {
        // No layout: the content keeps its natural height at the top, and
        // what does not fit is cut off instead of squeezed.
        content->setParent(this);
        content->installEventFilter(this);
        return;
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_scrollArea = new PageScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("pageScrollArea"));
    // Tab goes through the page's controls, not the view around them; the
    // keys that scroll still reach it from whatever has the focus inside.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar lies over the content: pages keep one width, scrolling or not.
    OverlayScrollBar::attach(m_scrollArea);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_scrollArea->setAutoFillBackground(false);
    m_scrollArea->setWidget(content);
    // setWidget turns the fill on; the page background shows through instead.
    content->setAutoFillBackground(false);
    layout->addWidget(m_scrollArea);
}

QSize PageScroll::sizeHint() const
{
    return m_scrollArea ? QWidget::sizeHint() : m_content->sizeHint();
}

QSize PageScroll::minimumSizeHint() const
{
    return m_scrollArea ? QWidget::minimumSizeHint()
                        : QSize(m_content->minimumSizeHint().width(), 0);
}

void PageScroll::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_scrollArea)
        placeFixedContent();
}

bool PageScroll::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest && !m_scrollArea)
        placeFixedContent();
    return QWidget::eventFilter(watched, event);
}

void PageScroll::placeFixedContent()
{
    const int width = this->width();
    const int height = m_content->hasHeightForWidth() ? m_content->heightForWidth(width)
                                                      : m_content->sizeHint().height();
    m_content->setGeometry(0, 0, width, height);
}
