#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTcpServer>

#include "account/service/API.h"
#include "engine/catalogue/Settings.h"
#include "tests/ui/BridgeHearing.h"
#include "tests/ui/FocusWalk.h"
#include "tests/ui/ViewFixture.h"
#include "ui/login/LoginCard.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/SecretText.h"
#include "ui/vocabulary/StyledButton.h"
#include "ui/vocabulary/TextLabel.h"

namespace {

class LoginCardTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        card = std::make_unique<LoginCard>(makeModel());
        settle(card.get());
        email = child<QLineEdit>(card.get(), QStringLiteral("emailField"));
        password = child<QLineEdit>(card.get(), QStringLiteral("passwordField"));
        code = child<QLineEdit>(card.get(), QStringLiteral("codeField"));
        button = child<StyledButton>(card.get(), QStringLiteral("loginButton"));
        error = child<TextLabel>(card.get(), QStringLiteral("errorLabel"));
    }
    void TearDown() override
    {
        card.reset();
        ViewTest::TearDown();
    }

    void type(QLineEdit *field, const QString &text)
    {
        field->clear();
        QTest::keyClicks(field, text);
    }
    bool finished()
    {
        return waitUntil([&] { return !card->working(); });
    }

    std::unique_ptr<LoginCard> card;
    QLineEdit *email = nullptr;
    QLineEdit *password = nullptr;
    QLineEdit *code = nullptr;
    StyledButton *button = nullptr;
    TextLabel *error = nullptr;
};

} // namespace

// The main button reads 登录 and needs both fields (untrimmed); the password
// is typed into a field that never shows it.
TEST_F(LoginCardTest, FirstStepEnableRuleAndHiddenPassword)
{
    EXPECT_EQ(button->text(), QStringLiteral("登录"));
    EXPECT_FALSE(button->isEnabled());
    type(email, QStringLiteral("user@example.com"));
    EXPECT_FALSE(button->isEnabled());
    type(password, QStringLiteral("secret-password"));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(password->displayText().contains(QStringLiteral("secret")));
    type(email, QStringLiteral("   "));
    EXPECT_TRUE(button->isEnabled());
    email->clear();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(shown(email) && shown(password));
    EXPECT_FALSE(shown(code) || shown(error));
    renderWidget(card.get(), QStringLiteral("login-first-step"), QSize(560, 0));
}

// A wrong password shows the translated message in `danger`, keeps both
// fields as typed and clears at the next submit.
TEST_F(LoginCardTest, WrongPasswordShowsTheServiceMessage)
{
    type(email, QStringLiteral("user@example.com"));
    type(password, QStringLiteral("wrong"));
    click(button);
    EXPECT_TRUE(card->working());
    EXPECT_TRUE(button->busy());
    EXPECT_FALSE(button->isEnabled());
    ASSERT_TRUE(finished());
    EXPECT_TRUE(shown(error));
    EXPECT_EQ(error->text(), QStringLiteral("邮箱或密码错误"));
    EXPECT_EQ(error->color(), Palette::danger());
    EXPECT_EQ(email->text(), QStringLiteral("user@example.com"));
    EXPECT_EQ(password->text(), QStringLiteral("wrong"));
    EXPECT_FALSE(button->busy());
    renderWidget(card.get(), QStringLiteral("login-error"), QSize(380, 0));

    card->submit();
    EXPECT_FALSE(card->error().has_value());
    ASSERT_TRUE(finished());
}

// With a screen reader listening, the typed password reaches it only as
// bullets, and the wrong-password message is announced as it appears.
TEST_F(LoginCardTest, ScreenReaderHearsBulletsAndTheError)
{
    if (!BridgeHearing::onTheBus())
        GTEST_SKIP() << "needs the accessibility bus (its ctest entry runs it on one)";
    const BridgeHearing bridge;
    SecretText::guard();
    type(email, QStringLiteral("user@example.com"));
    password->setFocus(Qt::TabFocusReason);
    type(password, QStringLiteral("wrong"));
    QString heard;
    for (const BridgeHearing::Heard &one : BridgeHearing::heard())
        if (one.object == password)
            heard += one.inserted + one.removed;
    EXPECT_EQ(heard, SecretText::bullets(5));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(password)->state().passwordEdit);

    click(button);
    ASSERT_TRUE(finished());
    ASSERT_TRUE(shown(error));
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(error);
    EXPECT_EQ(read->role(), QAccessible::Notification);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("邮箱或密码错误"));
    EXPECT_EQ(BridgeHearing::count(QAccessible::Alert, error), 1);
}

// Return in a field submits without the button's rule; a second submit
// while one runs starts nothing.
TEST_F(LoginCardTest, ReturnSubmitsOnceWhileWorking)
{
    QTest::keyClick(email, Qt::Key_Return);
    EXPECT_TRUE(card->working());
    QTest::keyClick(password, Qt::Key_Return);
    card->submit();
    ASSERT_TRUE(finished());
    EXPECT_EQ(service.requestsTo(QStringLiteral("/api/v1/auth/login")).size(), 1);
    EXPECT_TRUE(card->error().has_value());
}

// The e-mail is sent without surrounding spaces and tabs; the field keeps
// what was typed; the password is cleared after the login.
TEST_F(LoginCardTest, LogsInWithTheStrippedEmail)
{
    email->setText(QStringLiteral("  user@example.com\t"));
    type(password, QStringLiteral("secret-password"));
    click(button);
    ASSERT_TRUE(finished());
    EXPECT_FALSE(card->error().has_value());
    ASSERT_TRUE(model().loggedIn());
    EXPECT_EQ(model().session()->email, QStringLiteral("user@example.com"));
    EXPECT_EQ(email->text(), QStringLiteral("  user@example.com\t"));
    EXPECT_TRUE(password->text().isEmpty());
}

// The second factor: the card switches to the note and the code field, the
// button reads 验证 and needs exactly six characters of any kind; a wrong
// code keeps the code step; the right one logs in with the typed e-mail.
TEST_F(LoginCardTest, SecondFactor)
{
    service.account().totpCode = QStringLiteral("123456");
    type(email, QStringLiteral("user@example.com"));
    type(password, QStringLiteral("secret-password"));
    click(button);
    ASSERT_TRUE(finished());
    ASSERT_TRUE(card->inCodeStep());
    EXPECT_TRUE(shown(code));
    EXPECT_EQ(card->focusWidget(), code);
    EXPECT_TRUE(shown(child<QWidget>(card.get(), QStringLiteral("codeNote"))));
    EXPECT_FALSE(shown(email) || shown(password));
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_EQ(button->text(), QStringLiteral("验证"));
    EXPECT_FALSE(button->isEnabled());

    for (const auto &[typed, enabled] :
         {std::pair{QStringLiteral("12345"), false}, std::pair{QStringLiteral("1234567"), false},
          std::pair{QStringLiteral("abcdef"), true}, std::pair{QStringLiteral("654321"), true}}) {
        type(code, typed);
        EXPECT_EQ(button->isEnabled(), enabled) << typed.toStdString();
    }
    renderWidget(card.get(), QStringLiteral("login-code-step"), QSize(560, 0));
    click(button);
    ASSERT_TRUE(finished());
    EXPECT_EQ(error->text(), QStringLiteral("验证码错误或已过期"));
    EXPECT_TRUE(card->inCodeStep());
    EXPECT_FALSE(model().loggedIn());

    type(code, QStringLiteral("123456"));
    QTest::keyClick(code, Qt::Key_Return);
    ASSERT_TRUE(finished());
    EXPECT_FALSE(card->error().has_value());
    ASSERT_TRUE(model().loggedIn());
    EXPECT_EQ(model().session()->email, QStringLiteral("user@example.com"));
    const auto second = service.requestsTo(QStringLiteral("/api/v1/auth/login/2fa"));
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(second.last().json().value(QStringLiteral("totp_code")).toString(),
              QStringLiteral("123456"));
}

// A service that cannot be reached gives the network message.
TEST_F(LoginCardTest, NetworkFailure)
{
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    API::setSite(QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    type(email, QStringLiteral("user@example.com"));
    type(password, QStringLiteral("secret-password"));
    click(button);
    ASSERT_TRUE(finished());
    ASSERT_TRUE(card->error().has_value());
    EXPECT_TRUE(card->error()->startsWith(QStringLiteral("网络连接失败：")))
        << card->error()->toStdString();
    EXPECT_FALSE(model().loggedIn());
}

// The two links open the site's registration and password pages.
TEST_F(LoginCardTest, LinksOpenTheSitePages)
{
    click(child<QAbstractButton>(card.get(), QStringLiteral("registerLink")));
    click(child<QAbstractButton>(card.get(), QStringLiteral("forgotPasswordLink")));
    ASSERT_EQ(platform.opened().size(), 2);
    EXPECT_EQ(platform.opened()[0].toString(), SITE() + QStringLiteral("/register"));
    EXPECT_EQ(platform.opened()[1].toString(), SITE() + QStringLiteral("/forgot-password"));
}

// The main button is the card's default action: with both fields filled,
// Return submits from every place the focus can be in the card, the links
// included (Return does not open them); after 登录 is pressed by Return the
// focus stays on it while it is disabled, so the next Return submits again.
TEST_F(LoginCardTest, ReturnSubmitsFromAnywhereInTheCard)
{
    const QStringList places{QStringLiteral("emailField"), QStringLiteral("passwordField"),
                             QStringLiteral("loginButton"), QStringLiteral("registerLink"),
                             QStringLiteral("forgotPasswordLink")};
    // A card on screen, so that it can hold the focus.
    card = std::make_unique<LoginCard>(model());
    email = child<QLineEdit>(card.get(), QStringLiteral("emailField"));
    password = child<QLineEdit>(card.get(), QStringLiteral("passwordField"));
    ASSERT_TRUE(activate(card.get()));
    qsizetype sent = 0;
    for (const QString &place : places) {
        SCOPED_TRACE(place.toStdString());
        type(email, QStringLiteral("user@example.com"));
        type(password, QStringLiteral("wrong"));
        auto *focus = child<QWidget>(card.get(), place);
        focus->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(focus->hasFocus());
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_TRUE(card->working());
        ASSERT_TRUE(finished());
        EXPECT_EQ(service.requestsTo(QStringLiteral("/api/v1/auth/login")).size(), ++sent);
        if (place == QStringLiteral("loginButton")) {
            QWidget *now = QApplication::focusWidget();
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(now->objectName(), QStringLiteral("loginButton"));
            QTest::keyClick(now, Qt::Key_Return);
            ASSERT_TRUE(finished());
            EXPECT_EQ(service.requestsTo(QStringLiteral("/api/v1/auth/login")).size(), ++sent);
        }
    }
    EXPECT_TRUE(platform.opened().isEmpty());

    // Without a password the button is disabled: Return on a link sends nothing.
    password->clear();
    auto *link = child<QWidget>(card.get(), QStringLiteral("registerLink"));
    link->setFocus(Qt::TabFocusReason);
    QTest::keyClick(link, Qt::Key_Return);
    EXPECT_FALSE(card->working());
    EXPECT_EQ(service.requestsTo(QStringLiteral("/api/v1/auth/login")).size(), sent);
}
