// Round trips of the DeepSeek Harness editors: over any text an accepted edit
// reads back as set and a second edit changes nothing; over files made of
// lines a person writes, an accepted edit still parses, the first loader and
// account items carry the settings, and every other item, setting, secret and
// section is as it was.

#include <cstddef>
#include <cstdint>

#include <QStringList>

#include "engine/editors/DshYAML.h"
#include "fuzz/FuzzSupport.h"
#include "tests/engine/editors/YamlNode.h"

namespace {

const QString base = QStringLiteral("https://relay.example");
// The key each credentials edit sets. It is compared as plain text with what credentialKey and a
// full parser read back.
const QString key = QStringLiteral("qx-fuzz0123456789");

// Builds a patch file through linesFrom from list items and bare keys at varied indentations, so
// items, their config mappings and stray keys nest in many different ways.
QString patchFile(FuzzedDataProvider &data)
{
    // The entries give both ids in plain and quoted forms, and config as absent, empty, null, a
    // flow mapping or a block. They include an existing baseURL, so the edit meets each shape it
    // must replace or keep. The empty entry appears twice, which makes blank lines likelier.
    return Fuzz::linesFrom(data, {"- id: llm-deepseek",
                                  "- id: ui-settings-account",
                                  "- id: \"llm-deepseek\"",
                                  "- id: 'ui-settings-account'",
                                  "- id: ui-chat",
                                  "-",
                                  "- name: n",
                                  "- config:",
                                  "- config: {}",
                                  "id: llm-deepseek",
                                  "id: ui-settings-account",
                                  "id: other",
                                  "name: \"@deepseek-ai/x\"",
                                  "config:",
                                  "config: {}",
                                  "config: null",
                                  "config: ~",
                                  "config: {timeout: 30}",
                                  "config: {baseURL: https://old/, timeout: 3}",
                                  "config: {a: [1]}",
                                  "config: none",
                                  "baseURL: https://old/",
                                  "baseURL:",
                                  "completion: oauth",
                                  "version: 1",
                                  "step: done",
                                  "timeout: 30",
                                  "nested:",
                                  "- keep",
                                  "# comment",
                                  "",
                                  "",
                                  "[]"});
}

// Builds a credentials file the same way. It has a refs section and other sections that the edit
// must leave alone.
QString credentialsFile(FuzzedDataProvider &data)
{
    // refs comes as empty, null, comment-only or a flow mapping, and the key may already be
    // present with an empty, quoted or "#"-holding value. Other secrets and a records section with
    // a nested secret must come through unchanged.
    return Fuzz::linesFrom(data, {"version: 1",
                                  "refs:",
                                  "refs: {}",
                                  "refs: null",
                                  "refs: ~",
                                  "refs: # secrets",
                                  "refs: {OTHER: a}",
                                  "refs: {OTHER: a, DEEPSEEK_API_KEY: old}",
                                  "DEEPSEEK_API_KEY: old",
                                  "DEEPSEEK_API_KEY:",
                                  "'DEEPSEEK_API_KEY': x",
                                  "DEEPSEEK_API_KEY: \"q # x\"",
                                  "OTHER: a",
                                  "OTHER:",
                                  "records:",
                                  "client/x:",
                                  "kind: grant",
                                  "payload:",
                                  "secret: HOLD",
                                  "- a",
                                  "# comment",
                                  "",
                                  "",
                                  "{}"});
}

// The first item of a parsed patch whose "id" is the text.
const YamlNode *firstWithID(const YamlNode &root, const QString &id)
{
    // Scans the items in order, so with duplicate ids the first match wins. An item whose id is
    // missing or not a scalar is skipped.
    for (const YamlNode &item : root.items) {
        const YamlNode *itemID = item.member(QStringLiteral("id"));
        if (itemID && itemID->kind == YamlNode::Kind::scalar && itemID->text == id)
            return &item;
    }
    // Null when no item matches or the root has no items, as for an empty document.
    return nullptr;
}

// The read-back and idempotence checks run for any text. The structural checks run only when
// written says the text came from patchFile.
void checkPatch(const QString &text, bool written)
{
    // A rejected edit (an empty optional) is allowed; only accepted results are checked.
    const auto result = DshYAML::patchWithBase(text, base);
    if (!result)
        return;
    // baseURL must return base with exactly one trailing slash.
    Fuzz::check(DshYAML::baseURL(*result) == base + u'/', "the address reads back", text, *result);
    // Editing the result again must give identical text.
    Fuzz::check(DshYAML::patchWithBase(*result, base) == *result, "a second edit changes nothing",
                text, *result);
    // Structural checks need vocabulary text whose first content line starts at column zero.
    // rootAtFirstColumn also passes text that is empty or holds only comments.
    if (!written || !Fuzz::rootAtFirstColumn(text))
        return;
    const auto before = YamlNode::parse(text);
    // Only a list or an empty document is compared. An unparsable text, a mapping root or a scalar
    // root ends the check here.
    if (!before || !(before->kind == YamlNode::Kind::sequence || before->isNull()))
        return;
    QString error;
    // error receives the parser's message, so the failure report says why the result did not
    // parse.
    const auto after = YamlNode::parse(*result, &error);
    if (!after)
        Fuzz::fail(qPrintable(QStringLiteral("the result parses: ") + error), text, *result);
    // Even an empty input must come out as a list.
    Fuzz::check(after->kind == YamlNode::Kind::sequence, "the result is a list", text, *result);

    // Both lookups take the first match. When the input repeats an id, only that first item is
    // required to carry the setting.
    const YamlNode *loader = firstWithID(*after, DshYAML::entryID);
    const YamlNode *account = firstWithID(*after, DshYAML::accountID);
    // at follows config, then baseURL. The check fails if either level is missing or the text
    // differs.
    Fuzz::check(loader && loader->at({QStringLiteral("config"), QStringLiteral("baseURL")}) &&
                    loader->at({QStringLiteral("config"), QStringLiteral("baseURL")})->text ==
                        base + u'/',
                "a parser reads the address in the first loader", text, *result);
    // The account item must hold config.completion with the text "api-key".
    Fuzz::check(account && account->at({QStringLiteral("config"), QStringLiteral("completion")}) &&
                    account->at({QStringLiteral("config"), QStringLiteral("completion")})->text ==
                        QStringLiteral("api-key"),
                "a parser reads the completion in the first account item", text, *result);

    // Items keep their order; the two edited ones keep every other setting.
    Fuzz::check(after->items.size() >= before->items.size(), "no item is lost", text, *result);
    // These pointers mark the only two items the edit may change. Comparing addresses rather than
    // contents keeps an identical duplicate of an edited item under the "every other item stays"
    // rule.
    const YamlNode *loaderBefore = firstWithID(*before, DshYAML::entryID);
    const YamlNode *accountBefore = firstWithID(*before, DshYAML::accountID);
    // Only the first before->items.size() positions are compared, so new items may follow but none
    // may shift. With three input items and no loader, the loader must come fourth.
    for (qsizetype i = 0; i < before->items.size(); ++i) {
        const YamlNode &was = before->items[i];
        const YamlNode &is = after->items[i];
        if (&was != loaderBefore && &was != accountBefore) {
            Fuzz::check(is == was, "every other item stays", text, *result);
            continue;
        }
        // The one config key this edited item may change: baseURL in the loader, completion in the
        // account item.
        const QString owned =
            &was == loaderBefore ? QStringLiteral("baseURL") : QStringLiteral("completion");
        // Apart from config, the item's keys (an id, a name) must match exactly.
        Fuzz::check(is.membersWithout(QStringLiteral("config")) ==
                        was.membersWithout(QStringLiteral("config")),
                    "the edited item keeps its other keys", text, *result);
        // When the old config was absent, null or a scalar such as "none", nothing of it is
        // compared. Only a mapping config is compared, key by key, less the owned key.
        const YamlNode *config = was.member(QStringLiteral("config"));
        if (config && config->kind == YamlNode::Kind::mapping)
            Fuzz::check(is.member(QStringLiteral("config"))->membersWithout(owned) ==
                            config->membersWithout(owned),
                        "the edited config keeps its other settings", text, *result);
    }
}

// Same scheme as checkPatch, but the root must be a mapping and the key must land under refs.
void checkCredentials(const QString &text, bool written)
{
    const auto result = DshYAML::credentialsWithKey(text, key);
    if (!result)
        return;
    // credentialKey must return the key unchanged.
    Fuzz::check(DshYAML::credentialKey(*result) == key, "the key reads back", text, *result);
    Fuzz::check(DshYAML::credentialsWithKey(*result, key) == *result,
                "a second edit changes nothing", text, *result);
    if (!written || !Fuzz::rootAtFirstColumn(text))
        return;
    const auto before = YamlNode::parse(text);
    // A list or scalar root, or an unparsable text, ends the check.
    if (!before || !(before->kind == YamlNode::Kind::mapping || before->isNull()))
        return;
    QString error;
    const auto after = YamlNode::parse(*result, &error);
    if (!after)
        Fuzz::fail(qPrintable(QStringLiteral("the result parses: ") + error), text, *result);
    // at follows refs, then keyRef. A missing level leaves found null and fails the check.
    const YamlNode *found = after->at({QStringLiteral("refs"), DshYAML::keyRef});
    Fuzz::check(found && found->text == key, "a parser reads the key under refs", text, *result);
    // Every other top-level section, such as records, must be equal as a whole. refs must keep
    // every secret other than keyRef when it was a mapping.
    for (const auto &[name, value] : before->members) {
        if (name != QStringLiteral("refs"))
            Fuzz::check(after->member(name) && *after->member(name) == value,
                        "every other section stays", text, *result);
        else if (value.kind == YamlNode::Kind::mapping)
            Fuzz::check(after->member(name)->membersWithout(DshYAML::keyRef) ==
                            value.membersWithout(DshYAML::keyRef),
                        "every other secret stays", text, *result);
    }
}

} // namespace

// The two ConsumeBool calls come first, so every byte after them feeds the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    const bool credentials = provider.ConsumeBool();
    const bool written = provider.ConsumeBool();
    // Raw text takes all remaining bytes as they are; written text is built line by line from the
    // chosen vocabulary.
    const QString text = !written ? QString::fromStdString(provider.ConsumeRemainingBytesAsString())
                         : credentials ? credentialsFile(provider)
                                       : patchFile(provider);
    if (credentials)
        checkCredentials(text, written);
    else
        checkPatch(text, written);
    return 0;
}
