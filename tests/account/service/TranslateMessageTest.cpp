/*
 * Checks translateMessage against a table of incoming messages and the fixed text each should
 * become. Messages that no rule matches come back unchanged, as do the empty string and a message
 * already in the target text. Examples are "rate exceeded" and "Group Not Found".
 */
#include "account/service/TranslateMessage.h"

#include <gtest/gtest.h>

namespace {

// The rules in their order: the first match wins; no match leaves the text as it was.
TEST(TranslateMessage, RuleOrder)
{
    const QString password = QStringLiteral("邮箱或密码错误");
    const QString frequent = QStringLiteral("操作太频繁，请稍后再试");
    const QString account = QStringLiteral("账号不可用，请联系客服");
    const QString code = QStringLiteral("验证码错误或已过期");
    const QString email = QStringLiteral("请输入正确的邮箱地址");
    // "2FA disabled" could match both the account rule and the code rule. It maps to the account
    // message, which shows that the account rule is tried first.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("Invalid Email or Password"), password},
        {QStringLiteral("Too Many Requests"), frequent},
        {QStringLiteral("Rate limit exceeded"), frequent},
        {QStringLiteral("rate exceeded"), QStringLiteral("rate exceeded")},
        {QStringLiteral("Account disabled"), account},
        {QStringLiteral("2FA disabled"), account},
        {QStringLiteral("User BANNED"), account},
        {QStringLiteral("Invalid TOTP code"), code},
        {QStringLiteral("2fa required"), code},
        {QStringLiteral("Wrong verification code"), code},
        {QStringLiteral("Please provide a valid email"), email},
        {QStringLiteral("invalid email"), email},
        {QStringLiteral("Group Not Found"), QStringLiteral("Group Not Found")},
        {QStringLiteral("服务器返回 HTTP 502"), QStringLiteral("服务器返回 HTTP 502")},
        {QString(), QString()},
    };
    for (const auto &[message, expected] : cases)
        EXPECT_EQ(translateMessage(message), expected) << message.toStdString();
}

} // namespace
