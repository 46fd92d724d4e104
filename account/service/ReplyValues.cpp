/*
 * Turns single JSON values into optionals of the asked type, with no conversion across JSON types.
 */
#include "account/service/ReplyValues.h"

#include <cmath>

namespace ReplyValues {

std::optional<double> number(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

std::optional<qint64> integer(const QJsonValue &value)
{
    const auto n = number(value);
    if (!n)
        return std::nullopt;
    // std::trunc drops the fraction toward zero: 2.7 gives 2, and -2.7 gives -2.
    const double whole = std::trunc(*n);
    constexpr double limit = 9223372036854775808.0; // 2^63
    // qint64 holds -2^63 up to 2^63-1, so 2^63 itself is rejected; the negated comparison also
    // rejects NaN, which fails both tests.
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

} // namespace ReplyValues
