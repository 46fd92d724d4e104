#include "ui/keys/GroupRow.h"

#include <cmath>

#include <QAccessible>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/vocabulary/ChoiceAccessible.h"
#include "ui/vocabulary/FocusRing.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/SymbolLabel.h"
#include "ui/vocabulary/TextLabel.h"

namespace {

// A group row as assistive tools meet it: one radio button of the sheet's
// group list, checked while chosen, read by its name alone (the mark, name
// and rate inside it are drawing).
class GroupRowAccessible final : public ChoiceAccessible
{
public:
    explicit GroupRowAccessible(GroupRow *row)
        : ChoiceAccessible(row, QAccessible::RadioButton)
    {}

    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

private:
    bool chosen() const override { return static_cast<GroupRow *>(widget())->selected(); }
};

QAccessibleInterface *groupRowAccessible(const QString &, QObject *object)
{
    if (auto *row = qobject_cast<GroupRow *>(object))
        return new GroupRowAccessible(row);
    return nullptr;
}

} // namespace

GroupRow::GroupRow(const QJsonObject &group, QWidget *parent)
    : QAbstractButton(parent)
    , m_group(group)
    , m_id(idOf(group))
    , m_name(nameOf(group))
{
    static const bool accessible = [] {
        QAccessible::installFactory(groupRowAccessible);
        return true;
    }();
    Q_UNUSED(accessible)
    setObjectName(QStringLiteral("groupRow_%1").arg(m_id));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FocusRing::follow(this, 8);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 7, 10, 7);
    m_mark = new SymbolLabel(QStringLiteral("circle"), 13, Palette::muted());
    auto *name = new TextLabel(m_name, 13, Palette::ink());
    // A long name gives way; the rate stays whole at the row's end.
    name->setElideMode(Qt::ElideRight);
    name->setObjectName(QStringLiteral("groupName"));
    const QString rateText = QString::asprintf("%g", rateOf(group)) + u'x';
    auto *rate = new TextLabel(rateText, 12, Palette::muted());
    // The row has no text of its own: it is read as the group and its rate.
    setAccessibleName(m_name + u' ' + rateText);
    rate->setObjectName(QStringLiteral("groupRate"));
    row->addWidget(m_mark);
    row->addWidget(name);
    row->addStretch(1);
    row->addWidget(rate);
    // Clicks anywhere in the row belong to the button.
    for (QWidget *child : {static_cast<QWidget *>(m_mark), static_cast<QWidget *>(name),
                           static_cast<QWidget *>(rate)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

qint64 GroupRow::idOf(const QJsonObject &group)
{
    const QJsonValue id = group.value(QStringLiteral("id"));
    if (!id.isDouble() || !std::isfinite(id.toDouble()))
        return 0;
    return static_cast<qint64>(id.toDouble());
}

QString GroupRow::nameOf(const QJsonObject &group)
{
    return group.value(QStringLiteral("name")).toString();
}

double GroupRow::rateOf(const QJsonObject &group)
{
    const QJsonValue rate = group.value(QStringLiteral("rate_multiplier"));
    return rate.isDouble() ? rate.toDouble() : 1.0;
}

void GroupRow::setSelected(bool selected)
{
    const bool changed = selected != m_selected;
    m_selected = selected;
    if (changed)
        ChoiceAccessible::announceChosen(this, true);
    m_mark->setSymbol(selected ? QStringLiteral("largecircle.fill.circle")
                               : QStringLiteral("circle"));
    m_mark->setColor(selected ? Palette::brand() : Palette::muted());
    update();
}

QSize GroupRow::sizeHint() const
{
    return layout()->sizeHint();
}

QSize GroupRow::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void GroupRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, 8, 8);
    painter.fillPath(path, m_selected ? Palette::brandSoft() : QColor(Qt::white));
    painter.strokePath(
        path, QPen(m_selected ? Palette::withOpacity(Palette::brand(), 0.4) : Palette::line(), 1));
}

void GroupRow::keyPressEvent(QKeyEvent *event)
{
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    switch (plain ? event->key() : Qt::Key_unknown) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        Q_EMIT stepRequested(-1);
        return;
    case Qt::Key_Down:
    case Qt::Key_Right:
        Q_EMIT stepRequested(1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT submitted();
        return;
    default:
        QAbstractButton::keyPressEvent(event);
    }
}
