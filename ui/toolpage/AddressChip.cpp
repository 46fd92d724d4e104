#include "ui/toolpage/AddressChip.h"

#include <QPainter>

#include "ui/vocabulary/FocusRing.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/ViewText.h"

namespace {

constexpr int padX = 10;
constexpr int padY = 6;
constexpr int lineGap = 1;

QFont titleFont()
{
    return Fonts::system(12, QFont::DemiBold);
}

QFont addressFont()
{
    return Fonts::monospace(11);
}

} // namespace

AddressChip::AddressChip(const QString &title, const QString &address, const QString &note,
                         QWidget *parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_address(address)
{
    setObjectName(QStringLiteral("addressChip"));
    setText(title);
    setToolTip(note);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    FocusRing::follow(this, 8);
}

void AddressChip::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize AddressChip::sizeHint() const
{
    const QFontMetrics title(titleFont());
    const QFontMetrics address(addressFont());
    const int width =
        std::max(title.horizontalAdvance(m_title), address.horizontalAdvance(m_address));
    return {width + 2 * padX + 1, title.height() + lineGap + address.height() + 2 * padY};
}

void AddressChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_selected) {
        painter.setBrush(Palette::brandSoft());
        painter.setPen(QPen(Palette::withOpacity(Palette::brand(), 0.4), 1));
    } else {
        painter.setBrush(Qt::white);
        painter.setPen(QPen(Palette::line(), 1));
    }
    painter.drawRoundedRect(shape, 8, 8);

    const QFontMetrics title(titleFont());
    const QFontMetrics address(addressFont());
    painter.setPen(Palette::ink());
    painter.setFont(titleFont());
    painter.drawText(QRect(padX, padY, width() - 2 * padX, title.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_title);
    painter.setPen(Palette::muted());
    painter.setFont(addressFont());
    painter.drawText(
        QRect(padX, padY + title.height() + lineGap, width() - 2 * padX, address.height()),
        Qt::AlignLeft | Qt::AlignVCenter, m_address);
}
