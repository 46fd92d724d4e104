#include "ui/login/LoginCard.h"

#include <exception>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "account/model/AppModel.h"
#include "account/service/APIError.h"
#include "engine/catalogue/Settings.h"
#include "engine/platform/Desktop.h"
#include "ui/vocabulary/Card.h"
#include "ui/vocabulary/FocusHandOver.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/InputField.h"
#include "ui/vocabulary/Notice.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/PlainLinkButton.h"
#include "ui/vocabulary/PrimaryButton.h"
#include "ui/vocabulary/StyledButton.h"
#include "ui/vocabulary/SymbolLabel.h"
#include "ui/vocabulary/TextLabel.h"

namespace {

constexpr int maximumContentWidth = 460;

InputField *field(const QString &title, bool secure, const QString &objectName)
{
    auto *input = new InputField(title, Fonts::system(13.5), QMarginsF(12, 10, 12, 10), secure);
    input->setObjectName(objectName);
    return input;
}

// What the card shows for a failed login step: the service's own message
// where it gave one.
QString failureText(const std::exception &error)
{
    if (const auto *apiError = dynamic_cast<const APIError *>(&error))
        return apiError->errorDescription();
    return QString::fromLocal8Bit(error.what());
}

// Spaces and tabs at both ends go; line breaks stay.
QString stripBlanks(const QString &text)
{
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

StyledButton *link(const QString &text, const QString &path, const QString &objectName)
{
    auto *button = new StyledButton(PlainLinkButton(), text);
    button->setObjectName(objectName);
    button->setFont(Fonts::system(12.5));
    QObject::connect(button, &QAbstractButton::clicked, button, [path] { openURL(SITE() + path); });
    return button;
}

} // namespace

LoginCard::LoginCard(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(&model)
{
    auto *content = new QWidget;
    content->setMaximumWidth(maximumContentWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new SymbolLabel(QStringLiteral("person.badge.key"), 18, Palette::brand()));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(
        new TextLabel(QStringLiteral("登录 qorvex 账号"), 15, Palette::ink(), QFont::DemiBold));
    auto *lead = new TextLabel(
        QStringLiteral("登录后自动列出你的密钥，选一个点「应用」即可。密码只用于登录，不会保存。"),
        12, Palette::muted());
    lead->setWrapping(true);
    titles->addWidget(lead);
    header->addLayout(titles, 1);
    column->addLayout(header);

    m_emailField = field(QStringLiteral("邮箱"), false, QStringLiteral("emailField"));
    m_passwordField = field(QStringLiteral("密码"), true, QStringLiteral("passwordField"));
    m_codeNote =
        new TextLabel(QStringLiteral("账号开启了两步验证，请输入身份验证器里的 6 位数字。"), 12.5,
                      Palette::ink());
    m_codeNote->setObjectName(QStringLiteral("codeNote"));
    m_codeNote->setWrapping(true);
    m_codeField = field(QStringLiteral("6 位验证码"), false, QStringLiteral("codeField"));
    for (QWidget *input :
         {static_cast<QWidget *>(m_emailField), static_cast<QWidget *>(m_passwordField),
          static_cast<QWidget *>(m_codeNote), static_cast<QWidget *>(m_codeField)})
        column->addWidget(input);

    m_errorLabel = new TextLabel({}, 12.5, Palette::danger());
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    m_errorLabel->setWrapping(true);
    Notice::mark(m_errorLabel);
    column->addWidget(m_errorLabel);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_mainButton = new StyledButton(PrimaryButton());
    m_mainButton->setObjectName(QStringLiteral("loginButton"));
    m_mainButton->setMinimumLabelWidth(70);
    buttons->addWidget(m_mainButton);
    buttons->addStretch(1);
    buttons->addWidget(link(QStringLiteral("注册账号"), QStringLiteral("/register"),
                            QStringLiteral("registerLink")));
    buttons->addWidget(link(QStringLiteral("忘记密码"), QStringLiteral("/forgot-password"),
                            QStringLiteral("forgotPasswordLink")));
    column->addLayout(buttons);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card(content), 1);
    setMaximumWidth(maximumContentWidth + 2 * Card::padding);

    for (InputField *input : {m_emailField, m_passwordField, m_codeField}) {
        connect(input, &QLineEdit::returnPressed, this, &LoginCard::submit);
        connect(input, &QLineEdit::textChanged, this, &LoginCard::refresh);
    }
    connect(m_mainButton, &QAbstractButton::clicked, this, &LoginCard::submit);
    // Gone with the focus after a login: the page shows other things now,
    // and the keyboard starts again at its top.
    FocusHandOver::toPageStartWhenGone(this);
    refresh();
}

void LoginCard::keyPressEvent(QKeyEvent *event)
{
    // The main button is the default action: Return pressed anywhere in the
    // card that nothing inside used (on 登录, on a link, on the card itself)
    // submits while the button is enabled. The fields submit on their own.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (m_mainButton->isEnabled() && !qobject_cast<QLineEdit *>(QApplication::focusWidget()))
        submit();
}

void LoginCard::refresh()
{
    const bool codeStep = inCodeStep();
    m_codeNote->setVisible(codeStep);
    m_codeField->setVisible(codeStep);
    // The code field takes the focus before the first step's fields go, so
    // it is not passed down the page on the way.
    if (codeStep && (m_emailField->hasFocus() || m_passwordField->hasFocus()))
        m_codeField->setFocus(Qt::OtherFocusReason);
    m_emailField->setVisible(!codeStep);
    m_passwordField->setVisible(!codeStep);
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));

    m_mainButton->setText(codeStep ? QStringLiteral("验证") : QStringLiteral("登录"));
    m_mainButton->setBusy(m_working);
    const bool ready = codeStep
                           ? m_codeField->text().size() == 6
                           : !m_emailField->text().isEmpty() && !m_passwordField->text().isEmpty();
    m_mainButton->setEnabled(!m_working && ready);
}

void LoginCard::submit()
{
    if (m_working || !m_model)
        return;
    m_working = true;
    m_error.reset();
    refresh();
    if (m_tempToken)
        runCodeStep(*m_tempToken, m_codeField->text(), m_emailField->text());
    else
        runFirstStep(stripBlanks(m_emailField->text()), m_passwordField->text());
}

QCoro::Task<> LoginCard::runFirstStep(QString email, QString password)
{
    QPointer<LoginCard> self(this);
    std::optional<QString> failure;
    try {
        const AppModel::LoginResult result = co_await m_model->login(email, password);
        if (!self)
            co_return;
        if (result.kind == AppModel::LoginResult::Kind::needs2FA) {
            m_tempToken = result.tempToken;
            m_codeField->clear();
        }
        m_passwordField->clear();
    } catch (const std::exception &error) {
        failure = failureText(error);
    }
    if (!self)
        co_return;
    finish(failure);
    // The next thing to type is the code.
    if (m_tempToken)
        m_codeField->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> LoginCard::runCodeStep(QString tempToken, QString code, QString email)
{
    QPointer<LoginCard> self(this);
    std::optional<QString> failure;
    try {
        co_await m_model->login2FA(tempToken, code, email);
        if (!self)
            co_return;
        m_passwordField->clear();
    } catch (const std::exception &error) {
        failure = failureText(error);
    }
    if (self)
        finish(failure);
}

void LoginCard::finish(std::optional<QString> error)
{
    m_working = false;
    m_error = std::move(error);
    refresh();
}
