/*
 * Character tests and line helpers shared by the config editors. trim and unquote both scan inward
 * from each end. lines and joined drop trailing empty lines, so splitting a text and joining it
 * again ends it in exactly one "\n".
 */
#include "engine/editors/LineText.h"

namespace LineText {

bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QString trim(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

QString unquote(QStringView text)
{
    const auto isQuote = [](QChar c) { return c == u'"' || c == u'\''; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isQuote(text[begin]))
        ++begin;
    while (end > begin && isQuote(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

QStringList lines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList result = text.split(u'\n');
    // For "a\nb\n", split gives "a", "b" and "" and this loop drops the last; "\n\n" loses all
    // three.
    while (!result.isEmpty() && result.constLast().isEmpty())
        result.removeLast();
    return result;
}

QString joined(const QStringList &lines)
{
    qsizetype count = lines.size();
    while (count > 0 && lines[count - 1].isEmpty())
        --count;
    // When every line is empty, count is 0 and the result is a lone "\n".
    return lines.first(count).join(u'\n') + u'\n';
}

QString leadingSpaces(QStringView line)
{
    qsizetype n = 0;
    while (n < line.size() && line[n] == u' ')
        ++n;
    return line.first(n).toString();
}

} // namespace LineText
