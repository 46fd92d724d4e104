#pragma once

#include <QPointer>
#include <QWidget>

#include "engine/catalogue/Tool.h"

class AppModel;
class InputField;
class StyledButton;

// The last line of a tool's key section: a link that opens a hidden-input
// field where any user, logged in or not, pastes a key.
class PasteKeyRow final : public QWidget
{
    Q_OBJECT

public:
    PasteKeyRow(AppModel &model, Tool tool, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(PasteKeyRow)

    bool isOpen() const { return m_open; }
    // Adds the pasted text as a key; a refused text keeps the row open.
    void add();

private:
    void setOpen(bool open);
    void refresh();

    QPointer<AppModel> m_model;
    Tool m_tool = Tool::claudeCode;
    bool m_open = false;

    QWidget *m_collapsed = nullptr;
    StyledButton *m_openLink = nullptr;
    QWidget *m_expanded = nullptr;
    InputField *m_field = nullptr;
};
