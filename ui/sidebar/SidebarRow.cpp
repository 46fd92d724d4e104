/*
 * Builds a sidebar row as a clickable button whose layout holds an icon, an elided title, an
 * optional badge, an optional quick-action pill and an optional outward arrow. The selection and
 * hover flags decide the look: applyColors turns them into icon, title and arrow colours, and
 * paintEvent turns them into the rounded background. Each setter or hover event calls both. The
 * rounded shape sits inside the widget's outer margins, and hit testing and the focus ring's
 * margins use the same inset, so a click in the outer margin misses the row. An accessibility
 * factory presents each row as a radio button that is checked while the row is selected.
 */
#include "ui/sidebar/SidebarRow.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>

#include "ui/sidebar/QuickActionPill.h"
#include "ui/vocabulary/BadgeLabel.h"
#include "ui/vocabulary/ChoiceAccessible.h"
#include "ui/vocabulary/ElidedLabel.h"
#include "ui/vocabulary/FocusRing.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/SymbolLabel.h"
#include "ui/vocabulary/Symbols.h"
#include "ui/vocabulary/ViewText.h"

namespace {

// Outside the rounded shape: the row's own margin.
constexpr int outerX = 10;
constexpr int outerY = 1;
// Inside the rounded shape, around the label.
constexpr int padX = 12;
constexpr int padY = 8;

// A row as assistive tools meet it: one of the window's pages to switch to,
// read as GTK's page switcher is read, a radio button checked and selected
// while its page shows ("API 密钥 selected radio button").
class SidebarRowAccessible final : public ChoiceAccessible
{
public:
    explicit SidebarRowAccessible(SidebarRow *row)
        : ChoiceAccessible(row, QAccessible::RadioButton)
    {}

private:
    bool chosen() const override { return static_cast<SidebarRow *>(widget())->isSelected(); }
};

QAccessibleInterface *sidebarRowAccessible(const QString &, QObject *object)
{
    if (auto *row = qobject_cast<SidebarRow *>(object))
        return new SidebarRowAccessible(row);
    return nullptr;
}

} // namespace

// The install word picks the one-click install tooltip; any other word, the download word
// included, picks the download tooltip. The tool title follows either one.
QString SidebarRow::action2Tooltip(const QString &action2, const QString &title)
{
    return (action2 == QStringLiteral("安装") ? QStringLiteral("一键安装 ")
                                              : QStringLiteral("下载 ")) +
           title;
}

SidebarRow::SidebarRow(const QString &title, const QString &symbol, QWidget *parent)
    : QAbstractButton(parent)
{
    // The function-local static installs the accessibility factory only once, however many rows
    // are built.
    static const bool accessible = [] {
        QAccessible::installFactory(sidebarRowAccessible);
        return true;
    }();
    Q_UNUSED(accessible)
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    FocusRing::follow(this, 9, QMargins(outerX, outerY, outerX, outerY));

    auto *row = new QHBoxLayout(this);
    // The layout margins add the outer and inner padding, so content sits 22 pixels in from each
    // side and 9 from the top and bottom.
    row->setContentsMargins(outerX + padX, outerY + padY, outerX + padX, outerY + padY);
    row->setSpacing(10);
    m_icon = new SymbolLabel(symbol, 14, Palette::ink(), this);
    m_icon->setFixedWidth(20);
    m_icon->setAlignment(Qt::AlignCenter);
    row->addWidget(m_icon);
    m_title = new ElidedLabel(title, Qt::ElideRight, this);
    m_title->setObjectName(QStringLiteral("rowTitle"));
    // An ignored horizontal policy lets the title shrink and elide on the right instead of
    // widening the row.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(m_title, 1);
    row->addSpacing(4);

    m_badge = new BadgeLabel(QString(), Fonts::system(10.5, QFont::DemiBold), this);
    m_badge->setObjectName(QStringLiteral("rowBadge"));
    m_badge->setColors(Palette::ok(), Palette::okSoft());
    m_badge->hide();
    row->addWidget(m_badge);

    m_pill = new QuickActionPill(this);
    m_pill->hide();
    // The pill takes its own clicks and re-emits them as action2Triggered, keeping the quick
    // action apart from the row's page click.
    connect(m_pill, &QAbstractButton::clicked, this, &SidebarRow::action2Triggered);
    row->addWidget(m_pill);

    m_arrow = new SymbolLabel(QStringLiteral("arrow.up.right"), 10, Palette::muted(), this);
    m_arrow->setObjectName(QStringLiteral("rowExternal"));
    m_arrow->hide();
    row->addWidget(m_arrow);
    applyColors();
}

void SidebarRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    // Assistive tools are told of the change only after the flag has actually flipped.
    ChoiceAccessible::announceChosen(this, true);
    applyColors();
    update();
}

void SidebarRow::setBadge(const std::optional<QString> &badge)
{
    m_badge->setVisible(badge.has_value());
    // Without a badge the label is hidden and its text cleared.
    m_badge->setText(badge.value_or(QString()));
}

void SidebarRow::setAction2(const std::optional<QString> &action2)
{
    m_pill->setVisible(action2.has_value());
    m_pill->setText(action2.value_or(QString()));
    m_pill->setToolTip(action2 ? action2Tooltip(*action2, text()) : QString());
    // Every pill reads the same word: a screen reader names its tool too.
    m_pill->setAccessibleName(action2 ? *action2 + u' ' + text() : QString());
}

void SidebarRow::setExternal(bool external)
{
    m_arrow->setVisible(external);
    applyColors();
}

QSize SidebarRow::sizeHint() const
{
    const QSize label = layout()->sizeHint();
    // The row asks for exactly what its layout asks for, margins included.
    return {label.width(), label.height()};
}

QSize SidebarRow::minimumSizeHint() const
{
    // A minimum width of zero lets the sidebar grow narrower than the content; the title elides to
    // fit.
    return {0, sizeHint().height()};
}

void SidebarRow::applyColors()
{
    const QColor color = m_selected ? Palette::brand() : Palette::ink();
    m_icon->setColor(color);
    m_title->setFont(Fonts::system(14, m_selected ? QFont::DemiBold : QFont::Normal));
    ViewText::paint(m_title, color);
    // The outward arrow shows only while the pointer is over the row.
    m_arrow->setColor(m_hover ? Palette::muted() : QColor(Qt::transparent));
}

QRect SidebarRow::shape() const
{
    return rect().adjusted(outerX, outerY, -outerX, -outerY);
}

void SidebarRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel, so the one-pixel border falls on whole pixels instead of straddling
    // two.
    const QRectF area = QRectF(shape()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_selected) {
        painter.setBrush(Palette::brandSoft());
        painter.setPen(QPen(Palette::withOpacity(Palette::brand(), 0.35), 1));
    } else if (m_hover) {
        // Hover alone draws a faint black tint with no border; a row that is neither selected nor
        // hovered paints nothing.
        painter.setBrush(QColor(0, 0, 0, 10));
        painter.setPen(Qt::NoPen);
    } else {
        return;
    }
    painter.drawRoundedRect(area, 9, 9);
}

void SidebarRow::enterEvent(QEnterEvent *event)
{
    // Hover changes the arrow's colour, so the colours are applied again before the repaint.
    m_hover = true;
    applyColors();
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarRow::leaveEvent(QEvent *event)
{
    m_hover = false;
    applyColors();
    update();
    QAbstractButton::leaveEvent(event);
}

bool SidebarRow::hitButton(const QPoint &pos) const
{
    // Only points inside the rounded shape count as presses, so the 10-pixel side margins and the
    // 1-pixel top and bottom margins do not click the row.
    return shape().contains(pos);
}
