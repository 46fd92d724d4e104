/*
 * Builds a YamlNode tree from libyaml's event stream for the tests' read-back checks. Parser owns
 * the input bytes, the libyaml parser and the current event; next frees the previous event before
 * fetching another and records an error on failure. node recurses over scalar, sequence and
 * mapping events, refusing aliases, anchors, explicit tags, non-scalar keys and duplicate keys.
 * parse expects a stream start, then either an immediate stream end or exactly one document
 * followed by the stream end.
 */
#include "tests/engine/editors/YamlNode.h"

#include <utility>

#include <yaml.h>

namespace {

struct Parser
{
    QByteArray bytes; // the parser reads them until it is deleted
    yaml_parser_t parser{};
    yaml_event_t event{};
    bool hasEvent = false;
    QString error;

    explicit Parser(QByteArray input)
        : bytes(std::move(input))
    {
        yaml_parser_initialize(&parser);
        yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char *>(bytes.data()),
                                     size_t(bytes.size()));
    }
    ~Parser()
    {
        if (hasEvent)
            yaml_event_delete(&event);
        yaml_parser_delete(&parser);
    }
    // parser keeps a pointer into bytes and the destructor frees libyaml state, so a copy would
    // free that state twice.
    Q_DISABLE_COPY_MOVE(Parser)

    bool next()
    {
        if (hasEvent)
            yaml_event_delete(&event);
        // On failure hasEvent stays false, so neither the next call nor the destructor deletes an
        // event that was never filled.
        hasEvent = yaml_parser_parse(&parser, &event) != 0;
        if (!hasEvent) {
            // libyaml's mark line counts from zero, hence the + 1.
            error = QString::fromUtf8(parser.problem ? parser.problem : "parse error") +
                    QStringLiteral(" at line ") +
                    QString::number(qulonglong(parser.problem_mark.line) + 1);
        }
        return hasEvent;
    }
    yaml_event_type_t type() const { return event.type; }

    bool fail(const QString &why)
    {
        error = why;
        return false;
    }

    // Reads the node that starts at the current event; leaves the last event
    // of the node current.
    bool node(YamlNode &out)
    {
        switch (event.type) {
        case YAML_ALIAS_EVENT:
            return fail(QStringLiteral("alias"));
        case YAML_SCALAR_EVENT: {
            const auto &s = event.data.scalar;
            // An anchor always fails. A tag fails only when neither implicit flag is set.
            if (s.anchor || (s.tag && s.plain_implicit == 0 && s.quoted_implicit == 0))
                return fail(QStringLiteral("anchor or tag"));
            out.kind = YamlNode::Kind::scalar;
            out.text =
                QString::fromUtf8(reinterpret_cast<const char *>(s.value), qsizetype(s.length));
            // isPlain lets isNull tell a bare null from a quoted "null".
            out.isPlain = s.style == YAML_PLAIN_SCALAR_STYLE;
            return true;
        }
        case YAML_SEQUENCE_START_EVENT: {
            if (event.data.sequence_start.anchor)
                return fail(QStringLiteral("anchor"));
            out.kind = YamlNode::Kind::sequence;
            // Each item's node call leaves its last event current, so next moves to the following
            // item or to the end event. A parse error ends the loop with hasEvent false, and that
            // false is returned.
            while (next() && type() != YAML_SEQUENCE_END_EVENT) {
                YamlNode item;
                if (!node(item))
                    return false;
                out.items.append(item);
            }
            return hasEvent;
        }
        case YAML_MAPPING_START_EVENT: {
            if (event.data.mapping_start.anchor)
                return fail(QStringLiteral("anchor"));
            out.kind = YamlNode::Kind::mapping;
            while (next() && type() != YAML_MAPPING_END_EVENT) {
                YamlNode key;
                if (!node(key))
                    return false;
                if (key.kind != YamlNode::Kind::scalar)
                    return fail(QStringLiteral("complex key"));
                // Checked before the value is read, so the first repeated key fails. member is a
                // linear search, which makes this quadratic in the mapping's size.
                if (out.member(key.text))
                    return fail(QStringLiteral("duplicate key ") + key.text);
                YamlNode value;
                // The key's node call left the key event current, so next moves to the value's
                // first event.
                if (!next() || !node(value))
                    return false;
                out.members.append({key.text, value});
            }
            return hasEvent;
        }
        default:
            return fail(QStringLiteral("unexpected event"));
        }
    }
};

} // namespace

std::optional<YamlNode> YamlNode::parse(const QString &text, QString *error)
{
    Parser p(text.toUtf8());
    std::optional<YamlNode> root;
    const auto failed = [&]() -> std::optional<YamlNode> {
        if (error)
            *error = p.error;
        return std::nullopt;
    };
    if (!p.next() || p.type() != YAML_STREAM_START_EVENT || !p.next())
        return failed();
    // Empty or comment-only text goes straight from stream start to stream end and gives an empty
    // plain scalar, which isNull reports as null.
    if (p.type() == YAML_STREAM_END_EVENT)
        return YamlNode{Kind::scalar, QString(), true, {}, {}};
    if (p.type() != YAML_DOCUMENT_START_EVENT || !p.next())
        return failed();
    YamlNode node;
    // After the root node, a document end and then a stream end must follow; a second document
    // fails below.
    if (!p.node(node) || !p.next() || p.type() != YAML_DOCUMENT_END_EVENT || !p.next())
        return failed();
    if (p.type() != YAML_STREAM_END_EVENT) {
        p.error = QStringLiteral("more than one document");
        return failed();
    }
    return node;
}

bool YamlNode::isNull() const
{
    // Only plain scalars count, so a quoted "null" stays text; other spellings such as "nULL" are
    // not null.
    return kind == Kind::scalar && isPlain &&
           (text.isEmpty() || text == u'~' || text == QStringLiteral("null") ||
            text == QStringLiteral("Null") || text == QStringLiteral("NULL"));
}

const YamlNode *YamlNode::member(const QString &name) const
{
    for (const auto &[key, value] : members) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

const YamlNode *YamlNode::at(const QStringList &path) const
{
    const YamlNode *node = this;
    for (const QString &name : path) {
        // A step through a scalar or a sequence, or a missing member, gives nullptr; an empty path
        // gives this node itself.
        if (!node || node->kind != Kind::mapping)
            return nullptr;
        node = node->member(name);
    }
    return node;
}

QList<std::pair<QString, YamlNode>> YamlNode::membersWithout(const QString &name) const
{
    // Order is kept, and if name is absent the result equals members.
    QList<std::pair<QString, YamlNode>> rest;
    for (const auto &member : members) {
        if (member.first != name)
            rest.append(member);
    }
    return rest;
}
