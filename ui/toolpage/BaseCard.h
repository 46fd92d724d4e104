#pragma once

#include <QList>
#include <QWidget>

#include "account/model/Endpoint.h"
#include "engine/catalogue/Tool.h"
#include "engine/writer/ToolStatus.h"

class AppModel;
class BadgeLabel;
class ElidedLabel;
class QLabel;
class QLineEdit;
class StyledButton;

// The tool page's API-address card: the address in force with its badge, the
// warning when the configuration holds another one, and the editor that
// saves a custom address through the model.
class BaseCard final : public QWidget
{
    Q_OBJECT

public:
    // What to type, per tool, with the built-in site address as the example.
    static QString hint(Tool tool);
    // The advertised choices are offered unless the only one is the site itself.
    static bool offersChoices(const QString &adminBase, const QList<Endpoint> &endpoints);
    // Whether the field's text stands for the chip's address.
    static bool selects(const QString &text, const QString &address);

    BaseCard(AppModel &model, Tool tool, const ToolStatus &status, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(BaseCard)

    void setStatus(const ToolStatus &status);
    bool isEditing() const { return m_editing; }

private:
    void refresh();
    void setEditing(bool editing);
    void rebuildChoices();
    void markChoices();
    void save();

    AppModel &m_model;
    Tool m_tool;
    ToolStatus m_status;
    bool m_editing = false;

    ElidedLabel *m_current = nullptr;
    BadgeLabel *m_badge = nullptr;
    StyledButton *m_reset = nullptr;
    StyledButton *m_edit = nullptr;
    QLabel *m_configuredNote = nullptr;
    QLabel *m_footer = nullptr;
    QWidget *m_editor = nullptr;
    QWidget *m_choices = nullptr;
    QLineEdit *m_field = nullptr;
};
