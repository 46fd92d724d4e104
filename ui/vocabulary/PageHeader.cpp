#include "ui/vocabulary/PageHeader.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/TextLabel.h"

PageHeader::PageHeader(const QString &title, const QString &subtitle, QWidget *trailing,
                       QWidget *parent)
    : QWidget(parent)
    , m_trailing(trailing)
{
    setObjectName(QStringLiteral("pageHeader"));
    auto *titleLabel = new TextLabel(title, 22, Palette::ink(), QFont::Bold);
    titleLabel->setObjectName(QStringLiteral("pageTitle"));
    auto *subtitleLabel = new TextLabel(subtitle, 12.5, Palette::muted());
    subtitleLabel->setObjectName(QStringLiteral("pageSubtitle"));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(28, 30, 28, 18);
    row->addLayout(texts);
    row->addStretch(1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PageHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::withOpacity(Qt::white, 0.6));
    painter.fillRect(QRect(0, height() - 1, width(), 1), Palette::line());
}
