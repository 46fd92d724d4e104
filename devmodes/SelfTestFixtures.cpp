/*
 * Small helpers used to build fixture text and read JSON results in the self-test groups.
 */
#include "devmodes/SelfTestFixtures.h"

namespace SelfTestFixtures {

QJsonValue member(const QJsonObject &object, std::initializer_list<const char *> path)
{
    QJsonValue value = object;
    for (const char *name : path) {
        // A non-object at any step, such as a string reached before the path ends, yields
        // undefined instead of a value.
        if (!value.isObject())
            return QJsonValue(QJsonValue::Undefined);
        value = value.toObject().value(QString::fromUtf8(name));
    }
    return value;
}

bool hasLine(const QString &text, const QString &line)
{
    return text.split(u'\n').contains(line);
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

QString lines(const QStringList &lines)
{
    QString text;
    // Every line, the last included, gets a trailing line break, so {"a","b"} gives "a\nb\n" and
    // an empty list gives an empty string.
    for (const QString &line : lines)
        text += line + u'\n';
    return text;
}

} // namespace SelfTestFixtures
