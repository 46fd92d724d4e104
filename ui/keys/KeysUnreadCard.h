#pragma once

#include <QPointer>
#include <QWidget>

class AppModel;

// Shown in place of the key list while no key load has succeeded for this
// login: the keys are unknown, so nothing may suggest the account has none.
// Its button reads the keys again.
class KeysUnreadCard final : public QWidget
{
    Q_OBJECT

public:
    explicit KeysUnreadCard(AppModel &model, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(KeysUnreadCard)

    // Whether the page shows it: logged in, no keys known and none loading,
    // and no key load has succeeded.
    static bool wanted(const AppModel &model);

private:
    QPointer<AppModel> m_model;
};
