#include "ui/toolpage/EnvWarning.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "account/model/AppModel.h"
#include "ui/vocabulary/ClearWidgets.h"
#include "ui/vocabulary/ElidedLabel.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/PlainLinkButton.h"
#include "ui/vocabulary/PrimaryButton.h"
#include "ui/vocabulary/SecondaryButton.h"
#include "ui/vocabulary/StyledButton.h"
#include "ui/vocabulary/SymbolLabel.h"
#include "ui/vocabulary/Symbols.h"
#include "ui/vocabulary/TextLabel.h"
#include "ui/vocabulary/ViewText.h"

QString EnvWarning::lineText(const ShellEnvHit &hit)
{
    return QStringLiteral("~/") + QFileInfo(hit.file).fileName() + QStringLiteral(" 第 ") +
           QString::number(hit.line) + QStringLiteral(" 行：") + hit.text;
}

EnvWarning::EnvWarning(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("envWarning"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 14,
                                       Palette::warn(), this));
    QLabel *title =
        ViewText::wrapping(QStringLiteral("终端里设置了 ANTHROPIC_ 环境变量，会盖过这里的配置"),
                           13.5, Palette::ink(), QFont::DemiBold, this);
    heading->addWidget(title, 1);
    column->addLayout(heading);

    m_hits = new QWidget(this);
    m_hits->setObjectName(QStringLiteral("envHits"));
    auto *hits = new QVBoxLayout(m_hits);
    hits->setContentsMargins(0, 0, 0, 0);
    hits->setSpacing(3);
    column->addWidget(m_hits);

    auto *fixRow = new QHBoxLayout;
    auto *fix = new StyledButton(PrimaryButton(true), QStringLiteral("一键注释掉这些行"), this);
    fix->setObjectName(QStringLiteral("fixShellEnvButton"));
    connect(fix, &QAbstractButton::clicked, this, [this] { m_model.fixShellEnv(); });
    fixRow->addWidget(fix);
    fixRow->addWidget(ViewText::wrapping(QStringLiteral("原文件会先备份。改完要关掉终端重新打开。"),
                                         12, Palette::muted(), QFont::Normal, this),
                      1);
    column->addLayout(fixRow);

    connect(&m_model, &AppModel::envHitsChanged, this, &EnvWarning::rebuildHits);
    rebuildHits();
}

void EnvWarning::rebuildHits()
{
    clearWidgets(m_hits);
    for (const ShellEnvHit &hit : m_model.envHits()) {
        auto *line = new ElidedLabel(lineText(hit), Qt::ElideRight, m_hits);
        line->setObjectName(QStringLiteral("envHit"));
        line->setFont(Fonts::monospace(11.5));
        ViewText::paint(line, Palette::muted());
        // Never wider than the card: a long line is cut at its end.
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        m_hits->layout()->addWidget(line);
    }
}

void EnvWarning::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Palette::withOpacity(Palette::warn(), 0.3), 1));
    painter.setBrush(Palette::warnSoft());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}
