#pragma once

#include <optional>
#include <utility>

#include <QList>
#include <QString>
#include <QStringList>

// A YAML document as a real parser (libyaml) reads it, to check the files the
// line editors write: scalars keep their text, mappings their order. Anchors,
// aliases, tags and complex keys are not part of it.
struct YamlNode
{
    enum class Kind
    {
        scalar,
        mapping,
        sequence
    };

    Kind kind = Kind::scalar;
    QString text;         // the scalar's value
    bool isPlain = false; // a scalar written without quotes or block style
    QList<std::pair<QString, YamlNode>> members;
    QList<YamlNode> items;

    // The one document of the text; an empty text or one of comments only is
    // a null scalar. Nothing with the parser's error in `error` when the text
    // is not YAML, holds more than one document, a duplicate key or a
    // construct this reader leaves out.
    static std::optional<YamlNode> parse(const QString &text, QString *error = nullptr);

    // Whether the scalar is null as written (nothing, "~", "null").
    bool isNull() const;
    // The member of a mapping, or nothing.
    const YamlNode *member(const QString &name) const;
    // The node at the path of mapping keys, or nothing.
    const YamlNode *at(const QStringList &path) const;
    // The mapping's members without the named one.
    QList<std::pair<QString, YamlNode>> membersWithout(const QString &name) const;

    friend bool operator==(const YamlNode &, const YamlNode &) = default;
};
