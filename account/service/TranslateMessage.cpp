/*
 * Maps a service message to a fixed Chinese text by testing substring rules on the lowercased
 * message in table order, and gives back the message itself when none matches.
 */
#include "account/service/TranslateMessage.h"

#include <algorithm>
#include <array>

#include <QStringList>

namespace {

// One row of the table; several rows share one result text, so different wordings give the same
// message.
struct Rule
{
    QStringList needles; // every one must occur in the lowercased text
    QString result;
};

// The first matching rule wins: "invalid email or password" must beat the
// e-mail-format rule, and "disabled" must beat "2fa".
const std::array<Rule, 9> &rules()
{
    // Texts shared by rows that differ only in wording, built once together with the table.
    static const QString tooFrequent = QStringLiteral("操作太频繁，请稍后再试");
    static const QString unavailable = QStringLiteral("账号不可用，请联系客服");
    static const QString badCode = QStringLiteral("验证码错误或已过期");
    static const std::array<Rule, 9> table{{
        {{QStringLiteral("invalid email or password")}, QStringLiteral("邮箱或密码错误")},
        {{QStringLiteral("too many")}, tooFrequent},
        {{QStringLiteral("rate"), QStringLiteral("limit")}, tooFrequent},
        {{QStringLiteral("disabled")}, unavailable},
        {{QStringLiteral("banned")}, unavailable},
        {{QStringLiteral("totp")}, badCode},
        {{QStringLiteral("2fa")}, badCode},
        {{QStringLiteral("verification code")}, badCode},
        {{QStringLiteral("email"), QStringLiteral("valid")},
         QStringLiteral("请输入正确的邮箱地址")},
    }};
    return table;
}

} // namespace

QString translateMessage(const QString &message)
{
    // Lowercasing once lets the lowercase needles match any case: "Invalid Email or Password"
    // matches the first row, and "Rate limit exceeded" matches the third, since it holds both
    // "rate" and "limit".
    const QString lower = message.toLower();
    for (const Rule &rule : rules()) {
        const bool matches = std::all_of(rule.needles.cbegin(), rule.needles.cend(),
                                         [&](const QString &n) { return lower.contains(n); });
        if (matches)
            return rule.result;
    }
    return message;
}
