#pragma once

#include <optional>

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

class AppModel;
class InputField;
class QLabel;
class StyledButton;
class TextLabel;

// The form that logs the user in to the service account: e-mail and
// password, then the six-character code when the account asks for a second
// factor. It only talks to the model's two login operations; the view around
// it replaces it once the model holds a session.
class LoginCard final : public QWidget
{
    Q_OBJECT

public:
    explicit LoginCard(AppModel &model, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(LoginCard)

    // Starts the login step that fits the current state; nothing while one runs.
    void submit();

    bool working() const { return m_working; }
    bool inCodeStep() const { return m_tempToken.has_value(); }
    std::optional<QString> error() const { return m_error; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<> runFirstStep(QString email, QString password);
    QCoro::Task<> runCodeStep(QString tempToken, QString code, QString email);
    void finish(std::optional<QString> error);
    void refresh();

    QPointer<AppModel> m_model;
    std::optional<QString> m_tempToken;
    bool m_working = false;
    std::optional<QString> m_error;

    InputField *m_emailField = nullptr;
    InputField *m_passwordField = nullptr;
    InputField *m_codeField = nullptr;
    TextLabel *m_codeNote = nullptr;
    TextLabel *m_errorLabel = nullptr;
    StyledButton *m_mainButton = nullptr;
};
