#include "engine/writer/ShellHitText.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

#include "engine/catalogue/Settings.h"
#include "engine/writer/ShellScanner.h"

namespace {

const QRegularExpression &serviceKey()
{
    static const QRegularExpression pattern(u'(' + QRegularExpression::escape(keyPrefix()) +
                                            QStringLiteral("[A-Za-z0-9]{4})[A-Za-z0-9_-]+"));
    return pattern;
}

// A run of key characters long enough to be a key, not part of a variable
// name or of a longer run.
const QRegularExpression &longToken()
{
    static const QRegularExpression pattern(
        QStringLiteral("(?<![A-Za-z0-9_${-])([A-Za-z0-9_-]{4})[A-Za-z0-9_-]{9,}"));
    return pattern;
}

// A key of another provider's form ("sk-ant-api03-…", "sk-proj-…"), not the
// tail of a longer word.
const QRegularExpression &otherKey()
{
    static const QRegularExpression pattern(
        QStringLiteral("(?<![A-Za-z0-9_-])sk-[A-Za-z0-9_-]{8,}"));
    return pattern;
}

// Every match replaced by what `shownMatch` makes of it, every stretch
// between matches by what `shownBetween` makes of it.
template <typename Match, typename Between>
QString replaceMatches(const QString &text, const QRegularExpression &pattern, Match shownMatch,
                       Between shownBetween)
{
    QString shown;
    qsizetype from = 0;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        shown += shownBetween(text.mid(from, match.capturedStart() - from));
        shown += shownMatch(match);
        from = match.capturedEnd();
    }
    return shown + shownBetween(text.mid(from));
}

// Replaces every match with its first captured group followed by "…".
QString shortenMatches(const QString &text, const QRegularExpression &pattern)
{
    return replaceMatches(
        text, pattern,
        [](const QRegularExpressionMatch &match) -> QString { return match.captured(1) + u'…'; },
        [](const QString &between) -> QString { return between; });
}

// The first four characters as the eye counts them, and "…"; a text of
// four characters or fewer is no key and stays.
QString firstCharacters(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (int n = 0; n < 4; ++n) {
        if (finder.toNextBoundary() < 0)
            return text;
    }
    if (finder.position() >= text.size())
        return text;
    return text.left(finder.position()) + u'…';
}

// A value that is a key as a whole: a service key cut after its prefix and
// four characters, anything else after four characters.
QString shortenedKey(const QString &value)
{
    const auto key = serviceKey().match(value, 0, QRegularExpression::NormalMatch,
                                        QRegularExpression::AnchorAtOffsetMatchOption);
    return key.hasMatch() ? key.captured(1) + u'…' : firstCharacters(value);
}

// A secret part of an address (user name, password, a query value),
// shortened as a key is; of one too short to cut, nothing is shown.
QString hiddenPart(QStringView part)
{
    if (part.isEmpty())
        return {};
    const QString whole = part.toString();
    const QString shown = shortenedKey(whole);
    return shown == whole ? QStringLiteral("…") : shown;
}

// Service keys and other providers' keys cut short; the rest as it is.
QString keysShortened(const QString &text)
{
    return replaceMatches(
        shortenMatches(text, serviceKey()), otherKey(),
        [](const QRegularExpressionMatch &match) -> QString {
            return firstCharacters(match.captured());
        },
        [](const QString &between) -> QString { return between; });
}

// An address with its scheme, host, port and path as written; its user
// name, password and query values hidden, keys in its path and fragment cut.
QString maskedAddress(const QString &address)
{
    const qsizetype authorityStart = address.indexOf(QStringLiteral("://")) + 3;
    qsizetype authorityEnd = authorityStart;
    while (authorityEnd < address.size() && !QStringView(u"/?#").contains(address[authorityEnd]))
        ++authorityEnd;
    QString shown = address.left(authorityStart);
    const QStringView authority =
        QStringView(address).mid(authorityStart, authorityEnd - authorityStart);
    // The host follows the last "@": a password may hold one unencoded.
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0) {
        const QStringView userInfo = authority.left(at);
        const qsizetype colon = userInfo.indexOf(u':');
        shown += colon < 0 ? hiddenPart(userInfo)
                           : hiddenPart(userInfo.left(colon)) + u':' +
                                 hiddenPart(userInfo.mid(colon + 1));
    }
    shown += at >= 0 ? authority.mid(at) : authority;

    const qsizetype fragment = address.indexOf(u'#', authorityEnd);
    const qsizetype pathEnd = fragment < 0 ? address.size() : fragment;
    const qsizetype query = address.indexOf(u'?', authorityEnd);
    const bool hasQuery = query >= 0 && query < pathEnd;
    shown += keysShortened(address.mid(authorityEnd, (hasQuery ? query : pathEnd) - authorityEnd));
    if (hasQuery) {
        QStringList items = address.mid(query + 1, pathEnd - query - 1).split(u'&');
        for (QString &item : items) {
            const qsizetype equals = item.indexOf(u'=');
            item = equals < 0 ? keysShortened(item)
                              : keysShortened(item.left(equals)) + u'=' +
                                    hiddenPart(QStringView(item).mid(equals + 1));
        }
        shown += u'?' + items.join(u'&');
    }
    if (fragment >= 0)
        shown += keysShortened(address.mid(fragment));
    return shown;
}

// How far an address runs: to the next blank, or in a shell line also to
// a quote or a redirection, which end the word.
enum class Words
{
    literal,
    shell,
};

// A text with every address masked and every key cut short; with
// `longTokens`, any long run of key characters outside addresses too.
QString withoutSecrets(const QString &text, Words words, bool longTokens = false)
{
    static const QRegularExpression literalAddress(
        QStringLiteral(R"([A-Za-z][A-Za-z0-9+.-]*://\S*)"));
    static const QRegularExpression shellAddress(
        QStringLiteral(R"([A-Za-z][A-Za-z0-9+.-]*://[^\s'"`<>]*)"));
    return replaceMatches(
        text, words == Words::shell ? shellAddress : literalAddress,
        [](const QRegularExpressionMatch &match) -> QString {
            return maskedAddress(match.captured());
        },
        [longTokens](const QString &between) -> QString {
            const QString shown = keysShortened(between);
            return longTokens ? shortenMatches(shown, longToken()) : shown;
        });
}

// One value as written, quotes included.
QString shortenedValue(const QString &value)
{
    QString open;
    if (value.startsWith(QStringLiteral("$'")))
        open = QStringLiteral("$'");
    else if (value.startsWith(u'\'') || value.startsWith(u'"'))
        open = value.left(1);
    QString content = value.mid(open.size());
    QString close;
    if (!open.isEmpty() && content.endsWith(open.back())) {
        close = open.back();
        content.chop(1);
    }
    // A default or assigned value, as in ${NAME-value} or ${NAME:=value}:
    // the value is one, whatever the operator.
    static const QRegularExpression fallback(
        QStringLiteral(R"(^\$\{([A-Za-z_][A-Za-z0-9_]*:?[-=+?])([^}]*)\}(.*)$)"),
        QRegularExpression::DotMatchesEverythingOption);
    if (open != u"$'" && open != u"'") {
        if (const auto match = fallback.match(content); match.hasMatch())
            return open + QStringLiteral("${") + match.captured(1) +
                   shortenedValue(match.captured(2)) + u'}' +
                   withoutSecrets(match.captured(3), Words::shell, true) + close;
    }
    if (content.startsWith(u'$') && open != u"$'" && open != u"'")
        return open + withoutSecrets(content, Words::shell, true) + close;
    return open + shortenedKey(content) + close;
}

} // namespace

QString ShellHitText::shown(const QString &line)
{
    static const QRegularExpression assignment(
        QStringLiteral(R"((?<![A-Za-z0-9_])ANTHROPIC_(?:AUTH_TOKEN|API_KEY)[ \t]*=[ \t]*)"));
    const QStringList lines{line};
    const ShellScanner scanner(lines, ShellScanner::Dialect::bash);
    QString shown;
    qsizetype from = 0;
    bool afterKey = false;
    const auto outside = [&](qsizetype to) {
        shown += withoutSecrets(line.mid(from, to - from), Words::shell, afterKey);
    };
    auto it = assignment.globalMatch(line);
    while (it.hasNext()) {
        const auto match = it.next();
        if (match.capturedStart() < from)
            continue; // inside a value already shown
        const qsizetype start = match.capturedEnd();
        // A value whose quote the line does not close runs to its end.
        const auto end = scanner.wordEnd({0, start});
        const qsizetype stop = end ? end->col : line.size();
        // The variable's name stays readable.
        outside(match.capturedStart());
        shown += match.captured();
        afterKey = true;
        shown += shortenedValue(line.mid(start, stop - start));
        from = stop;
    }
    outside(line.size());
    return shown;
}

QString ShellHitText::assignment(const QString &name, const QString &value)
{
    QString oneLine = value;
    for (QChar &c : oneLine) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    }
    const bool key = name == u"ANTHROPIC_AUTH_TOKEN" || name == u"ANTHROPIC_API_KEY";
    return name + u'=' + (key ? shortenedKey(oneLine) : withoutSecrets(oneLine, Words::literal));
}
