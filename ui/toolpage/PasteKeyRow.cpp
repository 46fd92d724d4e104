#include "ui/toolpage/PasteKeyRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "account/model/AppModel.h"
#include "engine/catalogue/Settings.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/InputField.h"
#include "ui/vocabulary/PlainLinkButton.h"
#include "ui/vocabulary/PrimaryButton.h"
#include "ui/vocabulary/SecondaryButton.h"
#include "ui/vocabulary/StyledButton.h"

PasteKeyRow::PasteKeyRow(AppModel &model, Tool tool, QWidget *parent)
    : QWidget(parent)
    , m_model(&model)
    , m_tool(tool)
{
    m_collapsed = new QWidget;
    auto *collapsed = new QVBoxLayout(m_collapsed);
    collapsed->setContentsMargins(0, 2, 0, 0);
    m_openLink = new StyledButton(PlainLinkButton());
    m_openLink->setObjectName(QStringLiteral("pasteLink"));
    m_openLink->setFont(Fonts::system(12.5));
    m_openLink->setSymbol(QStringLiteral("plus"));
    collapsed->addWidget(m_openLink, 0, Qt::AlignLeft);

    m_expanded = new QWidget;
    auto *row = new QHBoxLayout(m_expanded);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_field = new InputField(QStringLiteral("粘贴 ") + keyPrefix() + QStringLiteral(" 开头的密钥"),
                             Fonts::monospace(13), QMarginsF(12, 9, 12, 9), true);
    m_field->setObjectName(QStringLiteral("pasteField"));
    auto *addButton = new StyledButton(PrimaryButton(true), QStringLiteral("添加"));
    addButton->setObjectName(QStringLiteral("pasteAddButton"));
    auto *cancelButton = new StyledButton(SecondaryButton(true), QStringLiteral("取消"));
    cancelButton->setObjectName(QStringLiteral("pasteCancelButton"));
    row->addWidget(m_field, 1);
    row->addWidget(addButton);
    row->addWidget(cancelButton);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_collapsed);
    outer->addWidget(m_expanded);

    connect(m_openLink, &QAbstractButton::clicked, this, [this] { setOpen(true); });
    connect(addButton, &QAbstractButton::clicked, this, &PasteKeyRow::add);
    connect(m_field, &QLineEdit::returnPressed, this, &PasteKeyRow::add);
    connect(cancelButton, &QAbstractButton::clicked, this, [this] {
        m_field->clear();
        setOpen(false);
    });
    connect(&model, &AppModel::sessionChanged, this, &PasteKeyRow::refresh);
    refresh();
}

void PasteKeyRow::add()
{
    if (!m_model)
        return;
    // The model trims and checks the text.
    if (m_model->addPasted(m_field->text())) {
        m_field->clear();
        setOpen(false);
        return;
    }
    m_model->show(Banner::Kind::error, QStringLiteral("密钥格式不对：应以 ") + keyPrefix() +
                                           QStringLiteral(" 开头，请完整复制。"));
}

void PasteKeyRow::setOpen(bool open)
{
    m_open = open;
    refresh();
    if (open)
        m_field->setFocus();
}

void PasteKeyRow::refresh()
{
    m_collapsed->setVisible(!m_open);
    m_expanded->setVisible(m_open);
    const bool loggedIn = m_model && m_model->loggedIn();
    m_openLink->setText(loggedIn ? QStringLiteral("手动粘贴一个密钥")
                                 : QStringLiteral("不想登录？直接粘贴密钥"));
}
