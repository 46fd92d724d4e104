/*
 * Turns one object of the service's key list into an APIKey and supplies the texts and tests that
 * every key view shares. fromJson reads each field through three small readers that return nothing
 * for a value of the wrong JSON type. A missing or mistyped field therefore falls back to a
 * default, and only a missing id or key rejects the object. The display methods map the raw status
 * and platform to fixed labels and pass unknown values through unchanged. qHash covers the same
 * fields the defaulted operator== compares.
 */
#include "account/model/APIKey.h"

#include <cmath>
#include <utility>

#include <QHash>
#include <QJsonValue>

#include "engine/catalogue/Format.h"
#include "engine/writer/ToolStatus.h"

namespace {

// A JSON number, booleans counting as 0 and 1; any other type is absent.
std::optional<double> number(const QJsonValue &value)
{
    // A boolean counts as a number here, so a true "rate_multiplier" reads as 1 and a false one as
    // 0.
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    if (value.isDouble())
        return value.toDouble();
    return std::nullopt;
}

// The integer part of a JSON number; one beyond the range of an id is no id.
std::optional<qint64> integer(const QJsonValue &value)
{
    const auto n = number(value);
    if (!n)
        return std::nullopt;
    const double whole = std::trunc(*n);
    constexpr double limit = 9223372036854775808.0; // 2^63
    // NaN and the infinities fail both comparisons and give nothing. 2^63 itself is excluded
    // because qint64 stops at 2^63−1, while −2^63 fits. For example, 12.9 gives 12 and 1e19 gives
    // nothing.
    if (!(whole >= -limit && whole < limit))
        return std::nullopt;
    return static_cast<qint64>(whole);
}

std::optional<QString> text(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

APIKey::APIKey(qint64 id_, QString key_, QString name_, QString groupName_, QString platform_,
               double rate_, double quotaUsed_, double quota_, QString status_)
    : id(id_)
    , key(std::move(key_))
    , name(std::move(name_))
    , status(std::move(status_))
    , quota(quota_)
    , quotaUsed(quotaUsed_)
    , groupName(std::move(groupName_))
    , platform(std::move(platform_))
    , rate(rate_)
{}

std::optional<APIKey> APIKey::fromJson(const QJsonObject &object)
{
    const auto id = integer(object.value(QStringLiteral("id")));
    const auto key = text(object.value(QStringLiteral("key")));
    if (!id || !key)
        return std::nullopt;

    const auto name = text(object.value(QStringLiteral("name")));
    const QJsonObject group = object.value(QStringLiteral("group")).toObject();

    APIKey result;
    result.id = *id;
    result.key = *key;
    // A name that is absent, not a string or empty gets the fixed placeholder name.
    result.name = name && !name->isEmpty() ? *name : QStringLiteral("未命名密钥");
    result.status = text(object.value(QStringLiteral("status"))).value_or(QString());
    result.quota = number(object.value(QStringLiteral("quota"))).value_or(0);
    result.quotaUsed = number(object.value(QStringLiteral("quota_used"))).value_or(0);
    result.groupName = text(group.value(QStringLiteral("name"))).value_or(QStringLiteral("未分组"));
    result.platform = text(group.value(QStringLiteral("platform"))).value_or(QString());
    result.rate = number(group.value(QStringLiteral("rate_multiplier"))).value_or(1.0);
    // The top-level "group_id" wins over the nested group's "id". With {"group":{"id":7}} and no
    // "group_id" the key gets 7; with neither it gets 0.
    result.groupID = integer(object.value(QStringLiteral("group_id")))
                         .value_or(integer(group.value(QStringLiteral("id"))).value_or(0));
    return result;
}

QString APIKey::masked() const
{
    return maskKey(key);
}

bool APIKey::isActive() const
{
    // A key with no status at all counts as active, the same as "active".
    return status.isEmpty() || status == u"active";
}

QString APIKey::statusText() const
{
    if (isActive())
        return QStringLiteral("可用");
    if (status == u"inactive" || status == u"disabled")
        return QStringLiteral("已停用");
    if (status == u"expired")
        return QStringLiteral("已过期");
    if (status == u"quota_exhausted" || status == u"exhausted")
        return QStringLiteral("额度已用完");
    // Any status not listed above is shown as its raw text.
    return status;
}

QString APIKey::platformLabel() const
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("anthropic"), QStringLiteral("Claude")},
        {QStringLiteral("openai"), QStringLiteral("ChatGPT / Codex")},
        {QStringLiteral("gemini"), QStringLiteral("Gemini")},
        {QStringLiteral("grok"), QStringLiteral("Grok")},
        {QStringLiteral("zhipu"), QStringLiteral("智谱")},
        {QStringLiteral("deepseek"), QStringLiteral("DeepSeek")},
        {QStringLiteral("opencode_go"), QStringLiteral("千问 Qwen")},
        {QStringLiteral("minimax"), QStringLiteral("MiniMax")},
        {QStringLiteral("kimi"), QStringLiteral("Kimi")},
        {QString(), QStringLiteral("未知")},
    };
    // An unknown platform is shown as its own raw value; only an empty platform maps to the fixed
    // unknown label.
    return labels.value(platform, platform);
}

QString APIKey::quotaText() const
{
    const QString used = QStringLiteral("已用 ") + money(quotaUsed);
    // A quota of 0 or below is shown as unlimited: 2.5 used of quota 0 reads as the used amount
    // plus the unlimited note.
    if (quota > 0)
        return used + QStringLiteral(" / 额度 ") + money(quota);
    return used + QStringLiteral(" · 无限额度");
}

bool APIKey::fits(Tool tool) const
{
    return Tools::platforms(tool).contains(platform);
}

size_t qHash(const APIKey &key, size_t seed) noexcept
{
    // Hashes every field that operator== compares, so equal keys hash alike.
    return qHashMulti(seed, key.id, key.key, key.name, key.status, key.quota, key.quotaUsed,
                      key.groupName, key.platform, key.rate, key.groupID);
}

bool uses(const ToolStatus &status, const APIKey &key)
{
    return status.uses(key.key, key.id);
}
