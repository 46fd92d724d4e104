#include "ui/keys/GroupRow.h"

#include <cmath>

#include <QHBoxLayout>
#include <QJsonValue>
#include <QPainter>
#include <QPainterPath>

#include "ui/vocabulary/FocusRing.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/SymbolLabel.h"
#include "ui/vocabulary/TextLabel.h"

GroupRow::GroupRow(const QJsonObject &group, QWidget *parent)
    : QAbstractButton(parent)
    , m_id(idOf(group))
    , m_name(nameOf(group))
{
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
    m_selected = selected;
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
