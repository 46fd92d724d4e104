#include "ui/vocabulary/StyledButton.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "ui/vocabulary/ButtonAccessible.h"
#include "ui/vocabulary/FocusRing.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/SheetHost.h"
#include "ui/vocabulary/Spinner.h"
#include "ui/vocabulary/SymbolLabel.h"
#include "ui/vocabulary/Symbols.h"
#include "ui/vocabulary/TextLines.h"

namespace {

// The spinner of a busy label: scaled to 0.7 inside a 14 by 14 frame.
constexpr qreal spinnerFrame = 14;
constexpr qreal spinnerDiameter = Spinner::naturalSize * 0.7;

} // namespace

StyledButton::StyledButton(AnyButtonStyle style, const QString &text, QWidget *parent)
    : QAbstractButton(parent)
    , m_style(std::move(style))
{
    ButtonAccessible::serve(staticMetaObject.className());
    setText(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_spinnerTimer.setInterval(80);
    connect(&m_spinnerTimer, &QTimer::timeout, this, [this] {
        m_spinnerPhase = (m_spinnerPhase + 1) % 12;
        update();
    });
    followFocusRing();
}

void StyledButton::setButtonStyle(AnyButtonStyle style)
{
    m_style = std::move(style);
    followFocusRing();
    updateGeometry();
    update();
}

ButtonLook StyledButton::currentLook() const
{
    return m_style.look({.pressed = isDown(), .enabled = SheetHost::looksEnabled(this)});
}

void StyledButton::setSymbol(const QString &name)
{
    if (m_symbol == name)
        return;
    m_symbol = name;
    updateGeometry();
    update();
}

void StyledButton::setSymbolAfterText(bool after)
{
    m_symbolAfterText = after;
    update();
}

void StyledButton::setSymbolSize(qreal size)
{
    m_symbolSize = size;
    updateGeometry();
    update();
}

void StyledButton::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    if (busy)
        m_spinnerTimer.start();
    else
        m_spinnerTimer.stop();
    updateGeometry();
    update();
}

void StyledButton::setSpacing(qreal spacing)
{
    m_spacing = spacing;
    updateGeometry();
    update();
}

void StyledButton::setMinimumLabelWidth(qreal width)
{
    m_minimumLabelWidth = width;
    updateGeometry();
    update();
}

void StyledButton::followFocusRing()
{
    const ButtonLook look = currentLook();
    const bool chrome = look.fill.isValid() || look.border.isValid();
    // A label without chrome gets a small rounding of its own.
    FocusRing::follow(this, !chrome ? 4 : look.capsule ? -1 : look.cornerRadius);
}

QFont StyledButton::labelFont(const ButtonLook &look) const
{
    return look.font ? *look.font : font();
}

QFont StyledButton::symbolFont(const QFont &label) const
{
    return Symbols::font(m_symbolSize > 0 ? m_symbolSize : Fonts::pixelSize(label));
}

StyledButton::LabelMetrics StyledButton::measure(const ButtonLook &look) const
{
    LabelMetrics metrics;
    const QFont label = labelFont(look);
    if (!text().isEmpty()) {
        const QFontMetricsF textMetrics(label, this);
        metrics.textWidth = textMetrics.horizontalAdvance(text());
        metrics.textHeight = textMetrics.height();
    }
    if (m_busy) {
        metrics.iconWidth = metrics.iconHeight = spinnerFrame;
    } else if (!m_symbol.isEmpty()) {
        const QFontMetricsF iconMetrics(symbolFont(label), this);
        metrics.iconWidth = iconMetrics.horizontalAdvance(Symbols::text(m_symbol));
        metrics.iconHeight = Fonts::pixelSize(symbolFont(label));
    }
    if (metrics.iconWidth > 0 && metrics.textWidth > 0)
        metrics.gap = m_spacing;
    return metrics;
}

QSize StyledButton::sizeHint() const
{
    const ButtonLook look = currentLook();
    const LabelMetrics metrics = measure(look);
    const qreal width =
        std::max(m_minimumLabelWidth, metrics.width()) + look.padding.left() + look.padding.right();
    const qreal height = std::max(metrics.textHeight, metrics.iconHeight) + look.padding.top() +
                         look.padding.bottom();
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

void StyledButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const ButtonLook look = currentLook();
    const QRectF bounds = rect();

    if (look.fill.isValid() || look.border.isValid()) {
        // The stroke lies inside the bounds so it is never cut off.
        const qreal inset = look.border.isValid() ? look.borderWidth / 2 : 0;
        const QRectF shape = bounds.adjusted(inset, inset, -inset, -inset);
        const qreal radius = look.capsule ? shape.height() / 2 : look.cornerRadius;
        QPainterPath path;
        path.addRoundedRect(shape, radius, radius);
        if (look.fill.isValid())
            painter.fillPath(path, look.fill);
        if (look.border.isValid()) {
            QPen pen(look.border);
            pen.setWidthF(look.borderWidth);
            painter.strokePath(path, pen);
        }
    }

    const LabelMetrics metrics = measure(look);
    const QRectF content = bounds.marginsRemoved(look.padding);
    qreal x = content.left() + (content.width() - metrics.width()) / 2;
    const QFont label = labelFont(look);

    auto drawIcon = [&] {
        const QRectF frame(x, content.top(), metrics.iconWidth, content.height());
        if (m_busy) {
            Spinner::paint(painter, frame, spinnerDiameter, look.labelColor, m_spinnerPhase);
        } else if (!m_symbol.isEmpty()) {
            painter.setFont(symbolFont(label));
            painter.setPen(look.labelColor);
            painter.drawText(frame, Qt::AlignCenter, Symbols::text(m_symbol));
        }
        x += metrics.iconWidth + metrics.gap;
    };
    auto drawText = [&] {
        if (text().isEmpty())
            return;
        painter.setFont(label);
        painter.setPen(look.labelColor);
        // A little slack so rounding never elides the last glyph.
        const QRectF frame(x, content.top(), metrics.textWidth + 2, content.height());
        TextLines::draw(painter, frame, Qt::AlignLeft | Qt::AlignVCenter, text(), false);
        x += metrics.textWidth + metrics.gap;
    };
    if (m_symbolAfterText) {
        drawText();
        drawIcon();
    } else {
        drawIcon();
        drawText();
    }
}

void StyledButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QAbstractButton::changeEvent(event);
}

bool StyledButton::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTipChange && text().isEmpty() &&
        (accessibleName().isEmpty() || accessibleName() == m_toolTipName)) {
        m_toolTipName = toolTip();
        setAccessibleName(m_toolTipName);
    }
    return QAbstractButton::event(event);
}

bool StyledButton::focusNextPrevChild(bool next)
{
    // Qt passes the focus down the chain when a focused button is disabled
    // (刷新 while loading, 应用 while applying), and a scroll view would
    // follow it there. The focus stays on the button instead: the page does
    // not move, the keys it ignores while disabled reach the views around it,
    // and Tab goes on from the same place.
    if (!isEnabled() && window()->focusWidget() == this)
        return true;
    return QAbstractButton::focusNextPrevChild(next);
}
