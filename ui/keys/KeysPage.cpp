#include "ui/keys/KeysPage.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "account/model/AppModel.h"
#include "engine/catalogue/Format.h"
#include "ui/keys/CreateKeySheet.h"
#include "ui/keys/KeyRow.h"
#include "ui/keys/KeysUnreadCard.h"
#include "ui/login/LoginCard.h"
#include "ui/vocabulary/Card.h"
#include "ui/vocabulary/PageHeader.h"
#include "ui/vocabulary/PageScroll.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/PrimaryButton.h"
#include "ui/vocabulary/SecondaryButton.h"
#include "ui/vocabulary/StyledButton.h"
#include "ui/vocabulary/TextLabel.h"

KeysPage::KeysPage(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(&model)
{
    setObjectName(QStringLiteral("keysPage"));

    m_trailing = new QWidget;
    auto *trailing = new QHBoxLayout(m_trailing);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(10);
    m_balance = new TextLabel({}, 13, Palette::ink(), QFont::DemiBold);
    m_balance->setObjectName(QStringLiteral("balanceLabel"));
    m_topUp = new StyledButton(SecondaryButton(true), QStringLiteral("充值"));
    m_topUp->setObjectName(QStringLiteral("topUpButton"));
    auto *create = new StyledButton(PrimaryButton(true), QStringLiteral("创建密钥"));
    create->setObjectName(QStringLiteral("createKeyButton"));
    create->setSymbol(QStringLiteral("plus"));
    trailing->addWidget(m_balance);
    trailing->addWidget(m_topUp);
    trailing->addWidget(create);

    auto *content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(28, 22, 28, 22);
    m_column->setSpacing(14);

    auto *emptyContent = new QWidget;
    auto *empty = new QVBoxLayout(emptyContent);
    empty->setContentsMargins(30, 30, 30, 30);
    empty->setSpacing(10);
    empty->addWidget(
        new TextLabel(QStringLiteral("还没有密钥"), 14, Palette::ink(), QFont::DemiBold), 0,
        Qt::AlignHCenter);
    auto *createFirst = new StyledButton(PrimaryButton(true), QStringLiteral("创建第一个密钥"));
    createFirst->setObjectName(QStringLiteral("createFirstKeyButton"));
    empty->addWidget(createFirst, 0, Qt::AlignHCenter);
    m_emptyCard = card(emptyContent);
    m_emptyCard->setObjectName(QStringLiteral("emptyKeysCard"));
    m_column->addWidget(m_emptyCard);
    m_unreadCard = new KeysUnreadCard(model);
    m_column->addWidget(m_unreadCard);
    m_column->addStretch(1);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new PageHeader(QStringLiteral("API 密钥"),
                                   QStringLiteral("你在 qorvex 上的全部密钥"), m_trailing));
    page->addWidget(new PageScroll(content), 1);

    connect(m_topUp, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->setPage(Page::ofWeb(WebPage::purchase));
    });
    connect(create, &QAbstractButton::clicked, this, &KeysPage::openSheet);
    connect(createFirst, &QAbstractButton::clicked, this, &KeysPage::openSheet);
    connect(&model, &AppModel::sessionChanged, this, [this] {
        refreshHeader();
        refreshBody();
    });
    connect(&model, &AppModel::balanceChanged, this, &KeysPage::refreshHeader);
    connect(&model, &AppModel::keysChanged, this, &KeysPage::rebuildRows);
    connect(&model, &AppModel::loadingKeysChanged, this, &KeysPage::refreshBody);
    connect(&model, &AppModel::keysLoadedChanged, this, &KeysPage::refreshBody);
    refreshHeader();
    rebuildRows();
}

void KeysPage::openSheet()
{
    if (m_sheet || !m_model)
        return;
    m_sheet = new CreateKeySheet(*m_model, std::nullopt, this);
    connect(m_sheet, &Sheet::finished, m_sheet, &QObject::deleteLater);
    m_sheet->open();
}

void KeysPage::refreshHeader()
{
    const bool loggedIn = m_model && m_model->loggedIn();
    m_trailing->setVisible(loggedIn);
    const std::optional<double> balance = m_model ? m_model->balance() : std::nullopt;
    m_balance->setVisible(balance.has_value());
    m_topUp->setVisible(balance.has_value());
    if (balance)
        m_balance->setText(QStringLiteral("余额 ") + money(*balance));
}

void KeysPage::rebuildRows()
{
    if (!m_model)
        return;
    // Rows are kept by key id: a key that stays keeps its row, in the model's order.
    QHash<qint64, KeyRow *> kept;
    int position = 0;
    for (const APIKey &key : m_model->keys()) {
        KeyRow *row = m_rows.take(key.id);
        if (row)
            row->setKey(key);
        else
            row = new KeyRow(*m_model, key);
        m_column->insertWidget(position++, row);
        kept.insert(key.id, row);
    }
    for (KeyRow *gone : std::as_const(m_rows)) {
        m_column->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    m_rows = kept;
    refreshBody();
}

void KeysPage::refreshBody()
{
    if (!m_model)
        return;
    const bool loggedIn = m_model->loggedIn();
    if (!loggedIn && !m_loginCard) {
        m_loginCard = new LoginCard(*m_model);
        m_column->insertWidget(0, m_loginCard);
    } else if (loggedIn && m_loginCard) {
        // Deleted later: the card may be inside its own login call right now.
        m_column->removeWidget(m_loginCard);
        m_loginCard->hide();
        m_loginCard->deleteLater();
        m_loginCard = nullptr;
    }
    // Keys that could not be read are unknown: never the empty account's card.
    const bool unread = KeysUnreadCard::wanted(*m_model);
    m_unreadCard->setVisible(unread);
    m_emptyCard->setVisible(loggedIn && m_model->keys().isEmpty() && !m_model->loadingKeys() &&
                            !unread);
    for (KeyRow *row : std::as_const(m_rows))
        row->setVisible(loggedIn);
}
