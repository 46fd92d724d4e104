#include "ui/keys/KeyStatusLine.h"

#include <QHBoxLayout>

#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/TextLabel.h"

KeyStatusLine::KeyStatusLine(QWidget *parent)
    : QWidget(parent)
{
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    m_status = new TextLabel({}, 12, Palette::ok(), QFont::DemiBold);
    m_status->setObjectName(QStringLiteral("statusText"));
    m_quota = new TextLabel({}, 12, Palette::muted());
    m_quota->setElideMode(Qt::ElideRight);
    m_quota->setObjectName(QStringLiteral("quotaText"));
    line->addWidget(m_status);
    line->addWidget(m_quota);
    line->addStretch(1);
}

void KeyStatusLine::setKey(const APIKey &key)
{
    m_status->setText(key.statusText());
    m_status->setColor(key.isActive() ? Palette::ok() : Palette::danger());
    m_quota->setText(key.quotaText());
}
