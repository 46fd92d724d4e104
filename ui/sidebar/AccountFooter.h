#pragma once

#include <QWidget>

#include "ui/sidebar/PageChooser.h"

class AppModel;
class QMenu;

// The sidebar's bottom: the signed-in user with the balance and the account
// menu, or "未登录" when nobody is signed in.
class AccountFooter final : public QWidget
{
    Q_OBJECT

public:
    explicit AccountFooter(AppModel &model, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(AccountFooter)

    // The account menu; nothing while signed out or in snapshot mode.
    QMenu *menu() const { return m_menu; }
    // Goes between the account menu's pages and the model.
    void setPageChooser(PageChooser chooser) { m_chooser = std::move(chooser); }

private:
    void rebuild();
    void updateBalance();
    void choose(const Page &page);

    AppModel &m_model;
    QWidget *m_content = nullptr;
    QMenu *m_menu = nullptr;
    PageChooser m_chooser;
};
