/*
 * Handles the divider's pointer, keyboard and accessibility behaviour around one stored width,
 * m_width. A drag records where the press happened and waits for at least one unit of movement
 * before it begins. From then on it emits widthDragged with a width computed from the starting
 * width and the total movement. Keys and assistive tools go through moveTo, which clamps the
 * width, emits only on a real change and raises an accessibility value event. Hover and a running
 * drag together make the divider active, which sets its line width and colour.
 */
#include "ui/sidebar/SidebarDivider.h"

#include <cmath>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/sidebar/SidebarWidth.h"
#include "ui/vocabulary/FocusRing.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/ViewText.h"

namespace {

// The divider as assistive tools meet it: a split pane whose value is the
// sidebar width, within the bounds a drag keeps to.
class DividerAccessible final : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit DividerAccessible(SidebarDivider *divider)
        : QAccessibleWidget(divider, QAccessible::Splitter)
    {}

    // Hands out the value interface, so assistive tools can read and set the width; every other
    // interface comes from the widget base.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override { return divider()->sidebarWidth(); }
    // A value set by an assistive tool goes through moveTo, so it gets the same clamping and
    // signals as a key press.
    void setCurrentValue(const QVariant &value) override { divider()->moveTo(value.toDouble()); }
    QVariant maximumValue() const override { return SidebarWidth::maximum; }
    QVariant minimumValue() const override { return SidebarWidth::minimum; }
    QVariant minimumStepSize() const override { return SidebarDivider::keyStep; }

private:
    SidebarDivider *divider() const { return static_cast<SidebarDivider *>(widget()); }
};

QAccessibleInterface *dividerAccessible(const QString &, QObject *object)
{
    if (auto *divider = qobject_cast<SidebarDivider *>(object))
        return new DividerAccessible(divider);
    return nullptr;
}

} // namespace

SidebarDivider::SidebarDivider(QWidget *parent)
    : QWidget(parent)
{
    // The function-local static installs the accessibility factory once per process, however many
    // dividers are built.
    static const bool accessible = [] {
        QAccessible::installFactory(dividerAccessible);
        return true;
    }();
    Q_UNUSED(accessible)
    setObjectName(QStringLiteral("sidebarDivider"));
    setAccessibleName(QStringLiteral("侧边栏宽度"));
    setFocusPolicy(Qt::TabFocus);
    FocusRing::follow(this, 0);
    setCursor(Qt::SizeHorCursor);
    setToolTip(QStringLiteral("拖动调整侧边栏宽度"));
    setMouseTracking(true);
}

void SidebarDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The line starts hitMargin in from the left edge; the rest of the widget on either side is
    // hit area only.
    const QRect line(hitMargin, 0, lineWidth(), height());
    painter.fillRect(line,
                     isActive() ? Palette::withOpacity(Palette::brand(), 0.5) : Palette::line());
}

void SidebarDivider::enterEvent(QEnterEvent *event)
{
    setHover(true);
    QWidget::enterEvent(event);
}

void SidebarDivider::leaveEvent(QEvent *event)
{
    setHover(false);
    QWidget::leaveEvent(event);
}

void SidebarDivider::setHover(bool hover)
{
    // An unchanged hover state returns early, so repeated enter or leave events emit nothing and
    // cause no repaint.
    if (m_hover == hover)
        return;
    // Active also counts a running drag, so leaving the divider during a drag changes m_hover but
    // not isActive and emits no signal.
    const bool wasActive = isActive();
    m_hover = hover;
    if (wasActive != isActive())
        Q_EMIT activeChanged();
    update();
}

void SidebarDivider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    // Measured in screen coordinates, so the divider moving under the pointer
    // does not disturb the translation.
    m_pressX = event->globalPosition().x();
}

void SidebarDivider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return QWidget::mouseMoveEvent(event);
    const double translation = event->globalPosition().x() - m_pressX;
    if (!m_start) {
        // Example: pressed at x=200, a move to 200.6 is ignored; at 201 the drag begins, storing
        // the width at that moment as m_start.
        if (std::abs(translation) < 1)
            return;
        m_start = m_width;
        Q_EMIT activeChanged();
    }
    // Every move works from the start width and the total movement rather than adding to the last
    // width, so skipped or merged pointer events cannot build up error.
    m_width = SidebarWidth::dragged(*m_start, translation);
    Q_EMIT widthDragged(m_width);
}

void SidebarDivider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    // Clearing m_start ends the drag; a divider still under the pointer stays active and emits
    // nothing.
    const bool wasActive = isActive();
    m_start.reset();
    if (wasActive != isActive())
        Q_EMIT activeChanged();
    update();
}

void SidebarDivider::moveTo(double width)
{
    // Dragging the requested width by zero brings it within the drag's bounds; when the result
    // equals the current width, nothing is emitted.
    const double moved = SidebarWidth::dragged(width, 0);
    if (moved == m_width)
        return;
    m_width = moved;
    Q_EMIT widthDragged(m_width);
    QAccessibleValueChangeEvent changed(this, m_width);
    QAccessible::updateAccessibility(&changed);
}

void SidebarDivider::keyPressEvent(QKeyEvent *event)
{
    // Only keys with no modifier other than the keypad flag act; any other modifier maps to
    // Key_unknown and falls through to the default branch.
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    switch (plain ? event->key() : Qt::Key_unknown) {
    case Qt::Key_Left:
        // Example: at width 250, Left asks for 240 and moveTo clamps again, so at the narrowest
        // bound the key changes nothing.
        moveTo(SidebarWidth::dragged(m_width, -keyStep));
        return;
    case Qt::Key_Right:
        moveTo(SidebarWidth::dragged(m_width, keyStep));
        return;
    case Qt::Key_Home:
        moveTo(SidebarWidth::minimum);
        return;
    case Qt::Key_End:
        moveTo(SidebarWidth::maximum);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
