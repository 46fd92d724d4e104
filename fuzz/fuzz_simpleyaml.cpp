// Round trips of the MiniMax edit (SimpleYAML::setChild, then setScalar):
// over any text the provider block and the default model read back as set and
// a second edit changes nothing; over a configuration made of lines a person
// writes, the result still parses and every other key is as it was.

#include <cstddef>
#include <cstdint>

#include <QStringList>

#include "engine/editors/SimpleYAML.h"
#include "fuzz/FuzzSupport.h"
#include "tests/engine/editors/YamlNode.h"

namespace {

// The top-level key under which the edit places the provider block.
const QString parent = QStringLiteral("custom_provider");
// The key of the provider block within parent.
const QString child = QStringLiteral("qorvex");
const QString key = QStringLiteral("qx-fuzz0123456789");
const QString base = QStringLiteral("https://relay.example");
const QString model = QStringLiteral("custom_provider:qorvex/MiniMax-M3");

// setScalar runs on the text setChild returned, so the default model is set in a file that already
// holds the block.
QString edited(const QString &text)
{
    // The lines carry their own indentation: two spaces for the child key and deeper for its
    // contents. options holds the baseURL and apiKey that both readers must find.
    const QStringList block{QStringLiteral("  qorvex:"),
                            QStringLiteral("    kind: custom"),
                            QStringLiteral("    options:"),
                            QStringLiteral("      baseURL: ") + base,
                            QStringLiteral("      apiKey: ") + key,
                            QStringLiteral("    models:"),
                            QStringLiteral("      MiniMax-M3:"),
                            QStringLiteral("        name: MiniMax-M3")};
    const QString withChild = SimpleYAML::setChild(text, parent, child, block);
    // The model is written double-quoted because it holds a colon. The parser check below expects
    // the unquoted text back.
    return SimpleYAML::setScalar(withChild, QStringLiteral("defaultModel"),
                                 SimpleYAML::doubleQuoted(model));
}

// The entries give the provider key as empty, null, comment-only or quoted, plus the child key and
// other providers. They also include values holding "#" that is not a comment, block scalars ("|",
// ">-") whose continuation text could pass for a key, and flow collections.
QString configuration(FuzzedDataProvider &data)
{
    return Fuzz::linesFrom(data, {"custom_provider:",
                                  "custom_provider: {}",
                                  "custom_provider: null",
                                  "custom_provider: ~",
                                  "custom_provider: # providers",
                                  "\"custom_provider\":",
                                  "qorvex:",
                                  "qorvex: {}",
                                  "'qorvex':",
                                  "other:",
                                  "openrouter:",
                                  "options:",
                                  "apiKey: old",
                                  "apiKey: 'quoted # not a comment'",
                                  "baseURL: https://old.example",
                                  "kind: custom",
                                  "enabled: true",
                                  "models:",
                                  "MiniMax-M3:",
                                  "name: x",
                                  "defaultModel: old",
                                  "defaultModel: \"custom_provider:other/m\"",
                                  "logLevel: info",
                                  "theme: dark",
                                  "# comment",
                                  "#",
                                  "",
                                  "",
                                  "list:",
                                  "- a",
                                  "- name: x",
                                  "text: |",
                                  "folded: >-",
                                  "continued text",
                                  "url: 'https://x'",
                                  "k: \"a # not a comment\"",
                                  "{}",
                                  "empty: []",
                                  "flags: {}",
                                  "n: 1"});
}

// A configuration root must be a mapping or an empty document; a list or scalar root is not
// compared.
bool isMappingOrEmpty(const YamlNode &root)
{
    return root.kind == YamlNode::Kind::mapping || root.isNull();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    // One flag picks vocabulary text or raw bytes; the rest of the data feeds the text.
    const bool written = provider.ConsumeBool();
    const QString text = written ? configuration(provider)
                                 : QString::fromStdString(provider.ConsumeRemainingBytesAsString());
    const QString result = edited(text);

    // The read-back uses SimpleYAML's own readers, so these three checks hold even for raw text a
    // full parser rejects.
    const QStringList block = SimpleYAML::child(result, parent, child);
    Fuzz::check(SimpleYAML::value(block, QStringLiteral("apiKey")) == key, "the key reads back",
                text, result);
    Fuzz::check(SimpleYAML::value(block, QStringLiteral("baseURL")) == base,
                "the address reads back", text, result);
    // Editing the result again must give identical text.
    Fuzz::check(edited(result) == result, "a second edit changes nothing", text, result);

    // Only vocabulary text with its first content line at column zero goes on to the parser
    // checks.
    if (!written || !Fuzz::rootAtFirstColumn(text))
        return 0;
    const auto before = YamlNode::parse(text);
    if (!before || !isMappingOrEmpty(*before))
        return 0;
    QString error;
    const auto after = YamlNode::parse(result, &error);
    if (!after)
        Fuzz::fail(qPrintable(QStringLiteral("the result parses: ") + error), text, result);
    // at follows parent, child, then options. A missing level leaves options null and fails the
    // check.
    const YamlNode *options = after->at({parent, child, QStringLiteral("options")});
    Fuzz::check(options && options->member(QStringLiteral("apiKey")) &&
                    options->member(QStringLiteral("apiKey"))->text == key &&
                    options->member(QStringLiteral("baseURL")) &&
                    options->member(QStringLiteral("baseURL"))->text == base,
                "a parser reads the provider block", text, result);
    // The parser must give the model text without its quotes.
    const YamlNode *defaultModel = after->member(QStringLiteral("defaultModel"));
    Fuzz::check(defaultModel && defaultModel->text == model, "a parser reads the default model",
                text, result);
    // Under parent, every provider other than child must be equal, provided parent was a mapping.
    // defaultModel is skipped because the edit overwrites it. Every other top-level key must be
    // equal.
    for (const auto &[name, value] : before->members) {
        if (name == parent) {
            if (value.kind == YamlNode::Kind::mapping)
                Fuzz::check(after->member(parent)->membersWithout(child) ==
                                value.membersWithout(child),
                            "every other provider stays", text, result);
        } else if (name != QStringLiteral("defaultModel")) {
            Fuzz::check(after->member(name) && *after->member(name) == value,
                        "every other key stays", text, result);
        }
    }
    return 0;
}
