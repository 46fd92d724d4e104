#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

class AppModel;
class CreateKeySheet;
class KeyRow;
class LoginCard;
class QVBoxLayout;
class StyledButton;
class TextLabel;

// The account's keys: balance and top-up, a button to create a key, one row
// per key; the login card while nobody is logged in.
class KeysPage final : public QWidget
{
    Q_OBJECT

public:
    explicit KeysPage(AppModel &model, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(KeysPage)

    bool creating() const { return m_sheet != nullptr; }
    CreateKeySheet *sheet() const { return m_sheet; }
    // Presents the create-key sheet without a tool.
    void openSheet();

private:
    void refreshHeader();
    void refreshBody();
    void rebuildRows();

    QPointer<AppModel> m_model;
    QPointer<CreateKeySheet> m_sheet;

    QWidget *m_trailing = nullptr;
    TextLabel *m_balance = nullptr;
    StyledButton *m_topUp = nullptr;

    QVBoxLayout *m_column = nullptr;
    QPointer<LoginCard> m_loginCard;
    QWidget *m_emptyCard = nullptr;
    QWidget *m_unreadCard = nullptr;
    QHash<qint64, KeyRow *> m_rows;
};
