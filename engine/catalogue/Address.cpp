#include "engine/catalogue/Address.h"

#include <algorithm>

#include <QUrl>

const QStringList &protocolSuffixes()
{
    static const QStringList suffixes{
        QStringLiteral("/v1/messages"),  QStringLiteral("/v1/chat/completions"),
        QStringLiteral("/v1/responses"), QStringLiteral("/v1beta"),
        QStringLiteral("/v1"),           QStringLiteral("/anthropic"),
    };
    return suffixes;
}

StrippedAddress stripProtocolSuffix(const QString &address)
{
    QString t = address.trimmed();
    QString removed;
    for (;;) {
        if (t.endsWith(u'/')) {
            t.chop(1);
            continue;
        }
        const QString lower = t.toLower();
        const auto &suffixes = protocolSuffixes();
        const auto match = std::find_if(suffixes.begin(), suffixes.end(),
                                        [&](const QString &s) { return lower.endsWith(s); });
        if (match == suffixes.end())
            break;
        removed.prepend(t.right(match->size()));
        t.chop(match->size());
    }
    return {t, removed};
}

std::optional<QString> normalizeBase(const QString &address)
{
    const QString t = stripProtocolSuffix(address).stripped;
    const QUrl url(t, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"https" && scheme != u"http")
        return std::nullopt;
    if (url.host().isEmpty() || url.hasQuery())
        return std::nullopt;
    return t;
}

std::optional<QString> hostOf(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url.host().toLower();
}
