#include "main/LaunchToken.h"

#include <algorithm>

#include <QList>

namespace {

// Longer than any token a compositor or a launcher makes.
constexpr qsizetype longest = 1024;

QString plain(const QString &value)
{
    const bool control =
        std::any_of(value.cbegin(), value.cend(), [](QChar c) { return c.unicode() < 0x20; });
    return control || value.size() > longest ? QString() : value;
}

} // namespace

LaunchToken LaunchToken::fromEnvironment(const QProcessEnvironment &environment)
{
    return {plain(environment.value(QStringLiteral("XDG_ACTIVATION_TOKEN"))),
            plain(environment.value(QStringLiteral("DESKTOP_STARTUP_ID")))};
}

QByteArray LaunchToken::encoded() const
{
    return plain(xdgActivationToken).toUtf8() + '\t' + plain(startupId).toUtf8();
}

LaunchToken LaunchToken::decoded(const QByteArray &line)
{
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != 2)
        return {};
    return {plain(QString::fromUtf8(fields.at(0))), plain(QString::fromUtf8(fields.at(1)))};
}
