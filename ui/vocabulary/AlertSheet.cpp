#include "ui/vocabulary/AlertSheet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/SheetHost.h"
#include "ui/vocabulary/StyledButton.h"
#include "ui/vocabulary/TextLabel.h"
#include "ui/vocabulary/ViewText.h"

AlertSheet::AlertSheet(const QString &text, const QString &informativeText, QWidget *parent)
    : Sheet(parent)
{
    setObjectName(QStringLiteral("alertSheet"));
    setTitle(text);
    setFixedWidth(SheetHost::sheetWidth);
    constexpr int padding = 24;
    constexpr int textWidth = SheetHost::sheetWidth - 2 * padding;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(8);
    m_text = ViewText::wrapping(text, 14, Palette::ink(), QFont::DemiBold, this);
    m_text->setObjectName(QStringLiteral("alertText"));
    m_text->setFixedWidth(textWidth);
    m_text->setVisible(!text.isEmpty());
    column->addWidget(m_text);
    m_informative = ViewText::wrapping(informativeText, 12.5, Palette::ink(), QFont::Normal, this);
    m_informative->setObjectName(QStringLiteral("alertInformativeText"));
    m_informative->setFixedWidth(textWidth);
    m_informative->setVisible(!informativeText.isEmpty());
    column->addWidget(m_informative);
    column->addSpacing(10);
    m_row = new QHBoxLayout;
    m_row->setSpacing(10);
    m_row->addStretch(1);
    column->addLayout(m_row);
}

QString AlertSheet::text() const
{
    return m_text->text();
}

QString AlertSheet::informativeText() const
{
    return m_informative->text();
}

StyledButton *AlertSheet::addButton(AnyButtonStyle style, const QString &text, int result)
{
    auto *button = new StyledButton(std::move(style), text, this);
    m_row->addWidget(button);
    m_buttons.append(button);
    connect(button, &QAbstractButton::clicked, this, [this, result] { done(result); });
    return button;
}
