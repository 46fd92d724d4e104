#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include "engine/catalogue/Tool.h"

class AppModel;
class CreateKeySheet;
class StyledButton;

// Shown on a tool's page when no key of the account fits the tool: creates a
// key in one step, or opens the create-key sheet when the user must choose.
class EmptyKeysCard final : public QWidget
{
    Q_OBJECT

public:
    EmptyKeysCard(AppModel &model, Tool tool, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(EmptyKeysCard)

    bool working() const { return m_working; }
    bool creating() const { return m_sheet != nullptr; }
    CreateKeySheet *sheet() const { return m_sheet; }

private:
    QCoro::Task<> runCreate();
    void openSheet();
    void refresh();

    QPointer<AppModel> m_model;
    Tool m_tool = Tool::claudeCode;
    bool m_working = false;
    QPointer<CreateKeySheet> m_sheet;
    StyledButton *m_createButton = nullptr;
};
