#include "ui/vocabulary/FocusRing.h"

#include <algorithm>

#include <QCommonStyle>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariant>

#include "ui/vocabulary/KeyboardFocus.h"
#include "ui/vocabulary/Palette.h"

namespace {

const char *const radiusProperty = "focusRingRadius";
const char *const insetProperty = "focusRingInset";

// What QFocusFrame asks its style: how far the frame reaches outside the
// control, that it lies over the control's neighbours, not under them, and
// no mask (the ring paints only itself; a mask would cut its corners).
class RingPlacement final : public QCommonStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin)
            return FocusRing::margin;
        return QCommonStyle::pixelMetric(metric, option, widget);
    }
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_FocusFrame_AboveWidget)
            return 1;
        if (hint == SH_FocusFrame_Mask)
            return 0;
        return QCommonStyle::styleHint(hint, option, widget, returnData);
    }
};

QPointer<FocusRing> &theRing()
{
    static QPointer<FocusRing> ring;
    return ring;
}

} // namespace

FocusRing::FocusRing()
{
    setObjectName(QStringLiteral("focusRing"));
    // One style for every ring of the process; it holds no state.
    static RingPlacement *const placement = new RingPlacement;
    setStyle(placement);
}

void FocusRing::follow(QWidget *control, qreal radius, QMargins inset)
{
    control->setProperty(radiusProperty, radius);
    control->setProperty(insetProperty, QVariant::fromValue(inset));
    KeyboardFocus::install();
    if (shownAround() == control)
        theRing()->update();
}

bool FocusRing::follows(const QWidget *control)
{
    return control->property(radiusProperty).isValid();
}

void FocusRing::showAround(QWidget *control)
{
    QPointer<FocusRing> &ring = theRing();
    if (!control) {
        if (ring)
            ring->setWidget(nullptr);
        return;
    }
    // The ring lives in the control's page and goes when the page goes.
    if (!ring)
        ring = new FocusRing;
    ring->setWidget(control);
    ring->update();
}

QWidget *FocusRing::shownAround()
{
    const QPointer<FocusRing> &ring = theRing();
    return ring && ring->isVisible() ? ring->widget() : nullptr;
}

QWidget *FocusRing::following()
{
    const QPointer<FocusRing> &ring = theRing();
    return ring ? ring->widget() : nullptr;
}

bool FocusRing::placeable() const
{
    const QWidget *control = widget();
    const QWidget *parent = parentWidget();
    return control && parent && !control->isHidden() &&
           (control->parentWidget() == parent || parent->isAncestorOf(control));
}

void FocusRing::drop()
{
    setWidget(nullptr);
}

bool FocusRing::event(QEvent *event)
{
    // QFocusFrame places itself by its control whenever it is moved.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Move || type == QEvent::Resize) && widget() && !placeable()) {
        drop();
        return true;
    }
    return QFocusFrame::event(event);
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    // Watched: the control and the views between it and the ring's parent.
    switch (event->type()) {
    case QEvent::Hide:
        // A window turned into an icon keeps its focus and its ring.
        if (widget() && !event->spontaneous()) {
            drop();
            return false;
        }
        break;
    case QEvent::ParentChange:
        if (widget()) {
            drop();
            return false;
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        if (widget() && !placeable()) {
            drop();
            return false;
        }
        if (widget()) {
            const bool handled = QFocusFrame::eventFilter(watched, event);
            revealInView();
            return handled;
        }
        break;
    default:
        break;
    }
    return QFocusFrame::eventFilter(watched, event);
}

void FocusRing::revealInView()
{
    // QFocusFrame hides itself when its control lies outside the view as
    // the focus arrives, and only moves along after that: a view that
    // scrolls to the control just after the focus came (a sheet bringing up
    // 取消) would leave it ringless.
    if (!isHidden() || !parentWidget() || !parentWidget()->rect().intersects(geometry()))
        return;
    raise();
    show();
}

void FocusRing::paintEvent(QPaintEvent *)
{
    const QWidget *control = widget();
    if (!control)
        return;
    const qreal radius = control->property(radiusProperty).toReal();
    const auto inset = control->property(insetProperty).value<QMargins>();
    const QRectF shape =
        QRectF(QRect(QPoint(margin, margin), control->size())).marginsRemoved(inset);
    const qreal round = radius < 0 ? shape.height() / 2 : radius;
    // Where the view around cuts the control's surroundings (a row as wide
    // as its list), the ring lies just inside the control's outline instead.
    const QRectF reach =
        shape.adjusted(-gap - width, -gap - width, gap + width, gap + width).translated(pos());
    const bool roomOutside = parentWidget() && QRectF(parentWidget()->rect()).contains(reach);
    const qreal out = roomOutside ? gap + width / 2 : -(1 + width / 2);
    const QRectF ring = shape.adjusted(-out, -out, out, out);
    const qreal corner = std::max<qreal>(0, round + out);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(ring, corner, corner);
    painter.strokePath(path, QPen(Palette::withOpacity(Palette::brand(), 0.7), width));
}
