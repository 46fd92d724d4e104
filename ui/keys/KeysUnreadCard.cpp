#include "ui/keys/KeysUnreadCard.h"

#include <QVBoxLayout>

#include "account/model/AppModel.h"
#include "ui/vocabulary/Card.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/PrimaryButton.h"
#include "ui/vocabulary/StyledButton.h"
#include "ui/vocabulary/SymbolLabel.h"
#include "ui/vocabulary/TextLabel.h"

KeysUnreadCard::KeysUnreadCard(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(&model)
{
    setObjectName(QStringLiteral("keysUnreadCard"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 26, 0, 26);
    column->setSpacing(10);
    column->addWidget(
        new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 26, Palette::muted()), 0,
        Qt::AlignHCenter);
    auto *title =
        new TextLabel(QStringLiteral("没能读取密钥"), 14, Palette::ink(), QFont::DemiBold);
    title->setAlignment(Qt::AlignHCenter);
    title->setWrapping(true);
    column->addWidget(title);
    auto *hint =
        new TextLabel(QStringLiteral("账号里的密钥不会因此消失。检查网络后点「刷新」重新读取。"),
                      12.5, Palette::muted());
    hint->setObjectName(QStringLiteral("keysUnreadHint"));
    hint->setAlignment(Qt::AlignHCenter);
    hint->setWrapping(true);
    column->addWidget(hint);
    auto *reload = new StyledButton(PrimaryButton(true), QStringLiteral("刷新"));
    reload->setObjectName(QStringLiteral("reloadKeysButton"));
    reload->setSymbol(QStringLiteral("arrow.clockwise"));
    column->addWidget(reload, 0, Qt::AlignHCenter);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card(content));

    connect(reload, &QAbstractButton::clicked, this, [this] {
        if (m_model)
            m_model->reloadKeys();
    });
}

bool KeysUnreadCard::wanted(const AppModel &model)
{
    return model.loggedIn() && model.keys().isEmpty() && !model.loadingKeys() &&
           !model.keysLoaded();
}
