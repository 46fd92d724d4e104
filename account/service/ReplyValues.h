#pragma once

#include <optional>

#include <QJsonValue>
#include <QString>

// Reads single members of the service's replies. A member of another JSON
// type than the one asked for counts as absent: the service's replies are
// outside input and never trusted to have the documented shape.
namespace ReplyValues {

// A JSON number (not a boolean, not a text holding digits).
std::optional<double> number(const QJsonValue &value);
// The integer part of a JSON number; nothing beyond the range of qint64.
std::optional<qint64> integer(const QJsonValue &value);
std::optional<QString> text(const QJsonValue &value);

} // namespace ReplyValues
