#include "engine/platform/CommandDefinition.h"

#include <QRegularExpression>
#include <QStringList>

namespace CommandDefinition {

namespace {

// The words of a shell line up to its first operator, with quotes removed,
// a leading "~" and "$HOME" / "${HOME}" outside single quotes expanded.
// Nothing when a word needs any other expansion.
std::optional<QStringList> wordsOf(const QString &line, const QString &home)
{
    QStringList words;
    QString word;
    bool inWord = false;
    enum class Quote
    {
        none,
        single,
        dbl,
    } quote = Quote::none;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quote == Quote::single) {
            if (c == u'\'')
                quote = Quote::none;
            else
                word += c;
            continue;
        }
        if (c == u'\\' && i + 1 < line.size()) {
            word += line[++i];
            inWord = true;
            continue;
        }
        if (c == u'$') {
            const QString rest = line.mid(i);
            if (rest.startsWith(QStringLiteral("${HOME}"))) {
                word += home;
                i += 6;
            } else if (rest.startsWith(QStringLiteral("$HOME")) &&
                       (rest.size() == 5 || !(rest[5].isLetterOrNumber() || rest[5] == u'_'))) {
                word += home;
                i += 4;
            } else if (!words.isEmpty() || inWord || quote != Quote::none) {
                // Arguments such as "$@" or $argv do not matter.
                word += c;
            } else {
                return std::nullopt;
            }
            inWord = true;
            continue;
        }
        if (quote == Quote::dbl) {
            if (c == u'"')
                quote = Quote::none;
            else
                word += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c == u'\'' ? Quote::single : Quote::dbl;
            inWord = true;
        } else if (c == u'~' && !inWord) {
            word += home;
            inWord = true;
        } else if (c.isSpace() || c == u';' || c == u'|' || c == u'&') {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
            if (!c.isSpace())
                break;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord && quote == Quote::none)
        words.append(word);
    return words;
}

// The program a command line starts: its first word, past "command" or
// "exec", when that is an absolute path.
std::optional<QString> programOf(const QString &line, const QString &home)
{
    const auto words = wordsOf(line, home);
    if (!words)
        return std::nullopt;
    qsizetype first = 0;
    while (first < words->size() && ((*words)[first] == QStringLiteral("command") ||
                                     (*words)[first] == QStringLiteral("exec")))
        ++first;
    if (first >= words->size() || !(*words)[first].startsWith(u'/'))
        return std::nullopt;
    return (*words)[first];
}

} // namespace

bool isCommandName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._+-]*$"));
    return pattern.match(name).hasMatch();
}

std::optional<QString> ofAlias(const QString &name, const QString &printed, const QString &home)
{
    QString text = printed.trimmed();
    if (text.isEmpty() || text.contains(u'\n'))
        return std::nullopt;
    if (text.startsWith(QStringLiteral("alias ")))
        text = text.mid(6);
    if (text.startsWith(name + u'=')) {
        // The value as the shell quoted it: one word, without expansion.
        const auto value = wordsOf(text.mid(name.size() + 1), QStringLiteral("$HOME"));
        if (!value || value->size() != 1)
            return std::nullopt;
        text = value->first();
    }
    // csh prints a value of several words in parentheses.
    if (text.startsWith(u'(') && text.endsWith(u')'))
        text = text.mid(1, text.size() - 2);
    return programOf(text, home);
}

std::optional<QString> ofFunction(const QString &printed, const QString &home)
{
    QStringList lines;
    for (const QString &raw : printed.split(u'\n')) {
        QString line = raw.trimmed();
        while (line.endsWith(u';'))
            line.chop(1);
        line = line.trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            lines.append(line);
    }
    // The header line, the body, and "}" or "end".
    if (lines.size() < 3)
        return std::nullopt;
    const QString last = lines.takeLast();
    if (last != QStringLiteral("}") && last != QStringLiteral("end"))
        return std::nullopt;
    lines.removeFirst();
    // bash puts the opening brace on a line of its own.
    if (!lines.isEmpty() && lines.first() == QStringLiteral("{"))
        lines.removeFirst();
    if (lines.size() != 1)
        return std::nullopt;
    return programOf(lines.first(), home);
}

} // namespace CommandDefinition
