#include "ui/toolpage/EmptyKeysCard.h"

#include <QVBoxLayout>

#include "account/model/AppModel.h"
#include "ui/keys/CreateKeySheet.h"
#include "ui/vocabulary/Card.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/PrimaryButton.h"
#include "ui/vocabulary/StyledButton.h"
#include "ui/vocabulary/SymbolLabel.h"
#include "ui/vocabulary/TextLabel.h"

EmptyKeysCard::EmptyKeysCard(AppModel &model, Tool tool, QWidget *parent)
    : QWidget(parent)
    , m_model(&model)
    , m_tool(tool)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 26, 0, 26);
    column->setSpacing(10);
    column->addWidget(new SymbolLabel(QStringLiteral("key.slash"), 26, Palette::muted()), 0,
                      Qt::AlignHCenter);
    auto *title = new TextLabel(QStringLiteral("还没有「") + Tools::groupHint(tool) +
                                    QStringLiteral("」的密钥"),
                                14, Palette::ink(), QFont::DemiBold);
    title->setObjectName(QStringLiteral("emptyTitle"));
    title->setAlignment(Qt::AlignHCenter);
    title->setWrapping(true);
    column->addWidget(title);
    auto *hint =
        new TextLabel(QStringLiteral("先建一个密钥，回来点「应用」就行。"), 12.5, Palette::muted());
    hint->setAlignment(Qt::AlignHCenter);
    hint->setWrapping(true);
    column->addWidget(hint);
    m_createButton = new StyledButton(PrimaryButton(true));
    m_createButton->setObjectName(QStringLiteral("quickCreateButton"));
    column->addWidget(m_createButton, 0, Qt::AlignHCenter);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card(content));

    connect(m_createButton, &QAbstractButton::clicked, this, [this] { runCreate(); });
    refresh();
}

void EmptyKeysCard::refresh()
{
    m_createButton->setText(m_working ? QStringLiteral("创建中…") : QStringLiteral("去创建密钥"));
    m_createButton->setEnabled(!m_working);
}

QCoro::Task<> EmptyKeysCard::runCreate()
{
    if (m_working || !m_model)
        co_return;
    QPointer<EmptyKeysCard> self(this);
    m_working = true;
    refresh();
    AppModel::QuickCreate result = AppModel::QuickCreate::failed;
    try {
        result = co_await m_model->quickCreateKey(m_tool);
    } catch (...) {
        // The model reports failures in its banner.
    }
    if (!self)
        co_return;
    m_working = false;
    refresh();
    if (result == AppModel::QuickCreate::needsChoice)
        openSheet();
}

void EmptyKeysCard::openSheet()
{
    if (m_sheet || !m_model)
        return;
    m_sheet = new CreateKeySheet(*m_model, m_tool, this);
    connect(m_sheet, &Sheet::finished, m_sheet, &QObject::deleteLater);
    m_sheet->open();
}
