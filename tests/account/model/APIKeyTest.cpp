/*
 * Checks APIKey's JSON decoding and its display helpers against tables of cases. decode turns
 * literal text into the object fromJson takes, and withStatus and onPlatform build keys that
 * differ in one field, so each row isolates one rule. Every row streams its input into the failure
 * message, so a broken expectation names the JSON or word behind it.
 */
#include "account/model/APIKey.h"

#include <cmath>
#include <functional>

#include <QJsonDocument>

#include <gtest/gtest.h>

#include "engine/writer/ToolStatus.h"

namespace {

// Malformed JSON yields an empty object from fromJson(...).object(), so a mistyped literal here
// decodes to no key instead of failing loudly.
std::optional<APIKey> decode(const char *json)
{
    return APIKey::fromJson(QJsonDocument::fromJson(QByteArray(json)).object());
}

APIKey withStatus(const QString &status)
{
    // After the platform come rate 1.0, amount used 0, quota 0 and the status. This order matches
    // the expected key in DecodesMembers: rate 0.5, used 3.5, quota 20.
    return APIKey(1, QStringLiteral("k"), QStringLiteral("n"), QStringLiteral("g"),
                  QStringLiteral("anthropic"), 1.0, 0, 0, status);
}

APIKey onPlatform(const QString &platform)
{
    // Leaves rate, amounts and status to the constructor's defaults, which MemberwiseDefaults
    // pins: rate 1.0, zero amounts and status "active".
    return APIKey(1, QStringLiteral("k"), QStringLiteral("n"), QStringLiteral("g"), platform);
}

// Objects without a usable id or key yield nothing, whatever else they hold.
TEST(APIKeyTest, RejectsObjectsWithoutIdOrKey)
{
    // A string id, a null id and a number as large as 1e300 are all rejected. So are a missing key
    // and a key that is a number or an array.
    for (const char *json : {
             R"({"key": "qx-abc"})",
             R"({"id": "12", "key": "qx-abc"})",
             R"({"id": null, "key": "qx-abc"})",
             R"({"id": 1e300, "key": "qx-abc"})",
             R"({"id": 7})",
             R"({"id": 7, "key": 123})",
             R"({"id": 7, "key": ["qx-abc"]})",
         })
        EXPECT_FALSE(decode(json).has_value()) << json;
}

// Every member falls back to its default when missing or of the wrong type.
TEST(APIKeyTest, MinimalObjectTakesDefaults)
{
    // The second object gives every optional member a wrong type, such as quota "9", group "vip"
    // as a plain string and group_id "5". It must decode exactly like the bare object.
    for (const char *json : {
             R"({"id": 7, "key": "qx-abc"})",
             R"({"id": 7, "key": "qx-abc", "name": 5, "status": true, "quota": "9",
                 "quota_used": null, "group": "vip", "group_id": "5"})",
         }) {
        const auto key = decode(json);
        ASSERT_TRUE(key.has_value()) << json;
        EXPECT_EQ(key->id, 7);
        EXPECT_EQ(key->key, QStringLiteral("qx-abc"));
        EXPECT_EQ(key->name, QStringLiteral("未命名密钥"));
        EXPECT_EQ(key->status, QString());
        EXPECT_TRUE(key->isActive());
        EXPECT_EQ(key->statusText(), QStringLiteral("可用"));
        EXPECT_EQ(key->quota, 0);
        EXPECT_EQ(key->quotaUsed, 0);
        // A missing or non-object group yields the 未分组 placeholder, yet an empty name inside a
        // group object stays empty, as a row in DecodesMembers shows.
        EXPECT_EQ(key->groupName, QStringLiteral("未分组"));
        EXPECT_EQ(key->platform, QString());
        EXPECT_EQ(key->platformLabel(), QStringLiteral("未知"));
        EXPECT_EQ(key->rate, 1.0);
        EXPECT_EQ(key->groupID, 0);
    }
}

// A full object of the service's key list, and the member rules one by one.
TEST(APIKeyTest, DecodesMembers)
{
    const auto full = decode(R"({"id": 42, "key": "qx-0123456789abcdef", "name": "工作",
        "status": "disabled", "quota": 20, "quota_used": 3.5, "user_id": 9,
        "group": {"id": 9, "name": "Claude 专线", "platform": "anthropic",
                  "rate_multiplier": 0.5}})");
    ASSERT_TRUE(full.has_value());
    APIKey expected(42, QStringLiteral("qx-0123456789abcdef"), QStringLiteral("工作"),
                    QStringLiteral("Claude 专线"), QStringLiteral("anthropic"), 0.5, 3.5, 20,
                    QStringLiteral("disabled"));
    // groupID is assigned separately: none of the constructor calls here pass it, and
    // MemberwiseDefaults shows it starts at 0.
    expected.groupID = 9;
    EXPECT_EQ(*full, expected);

    struct Case
    {
        const char *json;
        // Each case is a predicate over the decoded key, so a row checks only the members its rule
        // concerns.
        std::function<bool(const APIKey &)> holds;
    };
    // Worked row: with group_id "5" the string is passed over and the group's 9.7 truncates to 9.
    // A string rate_multiplier likewise falls back to 1.0, and quota false and quota_used true
    // read as 0 and 1.
    const Case cases[] = {
        // The integer part of a fractional id; booleans count as numbers.
        {R"({"id": 7.9, "key": ""})", [](const APIKey &k) { return k.id == 7 && k.key.isEmpty(); }},
        {R"({"id": true, "key": "x"})", [](const APIKey &k) { return k.id == 1; }},
        {R"({"id": -3, "key": "x"})", [](const APIKey &k) { return k.id == -3; }},
        // A name of spaces is a name; an empty one is not.
        {R"({"id": 1, "key": "x", "name": "  "})", [](const APIKey &k) { return k.name == u"  "; }},
        {R"({"id": 1, "key": "x", "name": ""})",
         [](const APIKey &k) { return k.name == u"未命名密钥"; }},
        // An empty group name stays empty.
        {R"({"id": 1, "key": "x", "group": {"name": ""}})",
         [](const APIKey &k) { return k.groupName.isEmpty(); }},
        // "group_id" wins over the group's own id.
        {R"({"id": 1, "key": "x", "group_id": 5, "group": {"id": 9}})",
         [](const APIKey &k) { return k.groupID == 5; }},
        {R"({"id": 1, "key": "x", "group": {"id": 9}})",
         [](const APIKey &k) { return k.groupID == 9; }},
        {R"({"id": 1, "key": "x", "group_id": "5", "group": {"id": 9.7}})",
         [](const APIKey &k) { return k.groupID == 9; }},
        {R"({"id": 1, "key": "x", "group": {"rate_multiplier": 0.5}})",
         [](const APIKey &k) { return k.rate == 0.5; }},
        {R"({"id": 1, "key": "x", "group": {"rate_multiplier": "2"}})",
         [](const APIKey &k) { return k.rate == 1.0; }},
        {R"({"id": 1, "key": "x", "quota": false, "quota_used": true})",
         [](const APIKey &k) { return k.quota == 0 && k.quotaUsed == 1; }},
    };
    // ASSERT_TRUE returns from the test at the first row that fails to decode, so later rows are
    // checked only when every earlier one produced a key.
    for (const Case &c : cases) {
        const auto key = decode(c.json);
        ASSERT_TRUE(key.has_value()) << c.json;
        EXPECT_TRUE(c.holds(*key)) << c.json;
    }
}

// Masking counts user-perceived characters: 12 stay whole, 13 are cut.
TEST(APIKeyTest, Masked)
{
    // Worked case: qx-1234567890 has 13 characters, so its first five (qx-12) and last four (7890)
    // remain around three dots. The 12-character qx-123456789 is returned whole.
    const struct
    {
        QString key;
        QString masked;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("qx-123456789"), QStringLiteral("qx-123456789")},
        {QStringLiteral("qx-1234567890"), QStringLiteral("qx-12...7890")},
        {QStringLiteral("qx-") + QString(60, u'a') + QStringLiteral("wxyz"),
         QStringLiteral("qx-aa...wxyz")},
        // Twelve characters, one of them a flag made of two code points each.
        {QStringLiteral("密钥密钥密钥密钥密钥🇨🇳🇨🇳"), QStringLiteral("密钥密钥密钥密钥密钥🇨🇳🇨🇳")},
    };
    for (const auto &c : cases) {
        APIKey key = onPlatform({});
        key.key = c.key;
        EXPECT_EQ(key.masked(), c.masked) << c.key.toStdString();
    }
}

// Status words compare exactly, case included.
TEST(APIKeyTest, StatusText)
{
    // Several words share one text: inactive and disabled, and quota_exhausted and exhausted.
    // Unknown words such as banned, or Active with a capital, show unchanged and are not active.
    const struct
    {
        QString status;
        bool active;
        QString text;
    } cases[] = {
        {QString(), true, QStringLiteral("可用")},
        {QStringLiteral("active"), true, QStringLiteral("可用")},
        {QStringLiteral("Active"), false, QStringLiteral("Active")},
        {QStringLiteral("inactive"), false, QStringLiteral("已停用")},
        {QStringLiteral("disabled"), false, QStringLiteral("已停用")},
        {QStringLiteral("expired"), false, QStringLiteral("已过期")},
        {QStringLiteral("quota_exhausted"), false, QStringLiteral("额度已用完")},
        {QStringLiteral("exhausted"), false, QStringLiteral("额度已用完")},
        {QStringLiteral("banned"), false, QStringLiteral("banned")},
    };
    for (const auto &c : cases) {
        const APIKey key = withStatus(c.status);
        EXPECT_EQ(key.isActive(), c.active) << c.status.toStdString();
        EXPECT_EQ(key.statusText(), c.text) << c.status.toStdString();
    }
}

// Platform words compare exactly; unknown words show as they are.
TEST(APIKeyTest, PlatformLabel)
{
    // A null and an empty platform both read as 未知. A capitalised Anthropic is not matched and
    // shows as written.
    const struct
    {
        QString platform;
        QString label;
    } cases[] = {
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
        {QStringLiteral(""), QStringLiteral("未知")},
        {QStringLiteral("Anthropic"), QStringLiteral("Anthropic")},
        {QStringLiteral("mistral"), QStringLiteral("mistral")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(onPlatform(c.platform).platformLabel(), c.label) << c.platform.toStdString();
}

// Amounts with two decimals; no positive quota reads as unlimited.
TEST(APIKeyTest, QuotaText)
{
    // A quota of 0, -1 or NaN counts as none and reads unlimited. 0.001 is positive, so it keeps
    // the limit form yet prints as $0.00, and a used amount of 1.234 rounds to $1.23.
    const struct
    {
        double quota;
        double used;
        QString text;
    } cases[] = {
        {20, 3.5, QStringLiteral("已用 $3.50 / 额度 $20.00")},
        {0, 1.234, QStringLiteral("已用 $1.23 · 无限额度")},
        {-1, 0, QStringLiteral("已用 $0.00 · 无限额度")},
        {std::nan(""), 2, QStringLiteral("已用 $2.00 · 无限额度")},
        {0.001, 0, QStringLiteral("已用 $0.00 / 额度 $0.00")},
    };
    for (const auto &c : cases) {
        const APIKey key(1, QStringLiteral("k"), QStringLiteral("n"), QStringLiteral("g"),
                         QStringLiteral("openai"), 1.0, c.used, c.quota);
        EXPECT_EQ(key.quotaText(), c.text) << c.quota;
    }
}

// A key fits exactly the tools whose platform set holds its platform word.
TEST(APIKeyTest, Fits)
{
    // Only anthropic, openai and opencode_go fit any tool here. zhipu fits none even though
    // PlatformLabel names it, and matching is case-sensitive.
    const struct
    {
        QString platform;
        QSet<Tool> tools;
    } cases[] = {
        {QStringLiteral("anthropic"), {Tool::claudeCode, Tool::claudeDesktop}},
        {QStringLiteral("openai"), {Tool::codex}},
        {QStringLiteral("opencode_go"), {Tool::qwenCode}},
        {QStringLiteral("Anthropic"), {}},
        {QStringLiteral("zhipu"), {}},
        {QString(), {}},
    };
    for (const auto &c : cases) {
        // Every tool in Tools::allCases is checked for every platform, so an unexpected fit fails
        // just as a missing one does.
        for (const Tool tool : Tools::allCases)
            EXPECT_EQ(onPlatform(c.platform).fits(tool), c.tools.contains(tool))
                << c.platform.toStdString() << " " << Tools::rawValue(tool).toStdString();
    }
}

// The memberwise form takes the defaults of a plain active key.
TEST(APIKeyTest, MemberwiseDefaults)
{
    const APIKey key(-1, QStringLiteral("qx-pasted"), QStringLiteral("手动粘贴"), QString(),
                     QString());
    EXPECT_EQ(key.rate, 1.0);
    EXPECT_EQ(key.quotaUsed, 0);
    EXPECT_EQ(key.quota, 0);
    // A decoded key with no status keeps it empty, while the memberwise default is the word
    // active; both count as active.
    EXPECT_EQ(key.status, QStringLiteral("active"));
    EXPECT_EQ(key.groupID, 0);

    // Equal keys hash alike; any field tells keys apart.
    APIKey other = key;
    // groupID is the field changed for the inequality check, which shows equality reaches beyond
    // the fields the constructor sets.
    EXPECT_EQ(qHash(key), qHash(other));
    other.groupID = 3;
    EXPECT_NE(key, other);
}

// The account form of "uses" follows the status rule with the key's text and id.
TEST(APIKeyTest, UsedByStatus)
{
    const APIKey key(42, QStringLiteral("qx-0123456789abcdef"), QStringLiteral("n"),
                     QStringLiteral("g"), QStringLiteral("anthropic"));
    // A status with a key id but no key text: uses matches it on the id 42 alone.
    ToolStatus sealed;
    sealed.connected = true;
    sealed.keyID = 42;
    EXPECT_TRUE(uses(sealed, key));

    // Once key text is present it decides: a different text fails despite the matching id 42, and
    // the key's own text succeeds.
    ToolStatus readable = sealed;
    readable.key = QStringLiteral("qx-other");
    EXPECT_FALSE(uses(readable, key));
    readable.key = key.key;
    EXPECT_TRUE(uses(readable, key));
}

} // namespace
