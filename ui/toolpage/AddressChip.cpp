#include "ui/toolpage/AddressChip.h"

#include <QAccessible>
#include <QPainter>

#include "ui/vocabulary/ChoiceAccessible.h"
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

// A chip as assistive tools meet it: a radio button of the address choices,
// chosen while the field holds its address, which it carries as its
// description with the note after it.
class AddressChipAccessible final : public ChoiceAccessible
{
public:
    explicit AddressChipAccessible(AddressChip *chip)
        : ChoiceAccessible(chip, QAccessible::RadioButton)
    {}

private:
    const AddressChip *chip() const { return static_cast<const AddressChip *>(widget()); }
    bool chosen() const override { return chip()->isSelected(); }
    QString description() const override
    {
        return chip()->note().isEmpty() ? chip()->address()
                                        : chip()->address() + u' ' + chip()->note();
    }
};

QAccessibleInterface *addressChipAccessible(const QString &, QObject *object)
{
    if (auto *chip = qobject_cast<AddressChip *>(object))
        return new AddressChipAccessible(chip);
    return nullptr;
}

} // namespace

AddressChip::AddressChip(const QString &title, const QString &address, const QString &note,
                         QWidget *parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_address(address)
    , m_note(note)
{
    static const bool accessible = [] {
        QAccessible::installFactory(addressChipAccessible);
        return true;
    }();
    Q_UNUSED(accessible)
    setObjectName(QStringLiteral("addressChip"));
    setText(title);
    setToolTip(note);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    FocusRing::follow(this, 8);
}

void AddressChip::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    ChoiceAccessible::announceChosen(this, true);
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

QSize AddressChip::minimumSizeHint() const
{
    const QFontMetrics title(titleFont());
    return {title.horizontalAdvance(QStringLiteral("……")) + 2 * padX + 1, sizeHint().height()};
}

bool AddressChip::isElided() const
{
    return QFontMetrics(addressFont()).horizontalAdvance(m_address) > width() - 2 * padX;
}

void AddressChip::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    if (!isElided())
        setToolTip(m_note);
    else
        setToolTip(m_note.isEmpty() ? m_address : m_address + u'\n' + m_note);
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
    const int inner = width() - 2 * padX;
    painter.drawText(QRect(padX, padY, inner, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     title.elidedText(m_title, Qt::ElideRight, inner));
    painter.setPen(Palette::muted());
    painter.setFont(addressFont());
    painter.drawText(QRect(padX, padY + title.height() + lineGap, inner, address.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     address.elidedText(m_address, Qt::ElideMiddle, inner));
}
