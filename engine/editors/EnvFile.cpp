#include "engine/editors/EnvFile.h"

#include <QSet>
#include <QStringList>

#include "engine/editors/LineText.h"

namespace {

const QString exportWord = QStringLiteral("export ");

// At most one split at "=", leading "=" signs skipped and an empty rest
// dropped: "a=b=c" gives "a" and "b=c", "a=" gives "a", "=" gives nothing.
QList<QStringView> splitAtEquals(QStringView text)
{
    qsizetype begin = 0;
    while (begin < text.size() && text[begin] == u'=')
        ++begin;
    if (begin == text.size())
        return {};
    const qsizetype equals = text.indexOf(u'=', begin);
    if (equals < 0)
        return {text.sliced(begin)};
    QList<QStringView> pieces{text.sliced(begin, equals - begin)};
    if (equals + 1 < text.size())
        pieces.append(text.sliced(equals + 1));
    return pieces;
}

// One line of a dotenv text and the line break that ends it ("\r\n" counts as
// one), empty for a last line without one.
struct Line
{
    QString text;
    QString end;
};

// The text split at every line-break character, as parse reads it, with the
// empty lines at its end dropped. Joining the texts and ends gives the text
// back up to those dropped lines.
QList<Line> splitLines(const QString &text)
{
    QList<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!LineText::isLineBreak(text[i]))
            continue;
        const qsizetype breakSize =
            text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
        lines.append({text.sliced(start, i - start), text.sliced(i, breakSize)});
        i += breakSize - 1;
        start = i + 1;
    }
    lines.append({text.sliced(start), QString()});
    while (!lines.isEmpty() && lines.constLast().text.isEmpty())
        lines.removeLast();
    return lines;
}

QStringView withoutExport(QStringView trimmed)
{
    return trimmed.startsWith(exportWord) ? trimmed.sliced(exportWord.size()) : trimmed;
}

} // namespace

namespace EnvFile {

QMap<QString, QString> parse(const QString &text)
{
    QMap<QString, QString> values;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !LineText::isLineBreak(text[i]))
            continue;
        const QString t = LineText::trim(QStringView(text).sliced(start, i - start));
        start = i + 1;
        if (t.startsWith(u'#') || !t.contains(u'='))
            continue;
        const QList<QStringView> pieces = splitAtEquals(withoutExport(t));
        if (pieces.size() != 2)
            continue;
        values.insert(LineText::trim(pieces[0]), LineText::unquote(LineText::trim(pieces[1])));
    }
    return values;
}

QString set(const QString &text, const QMap<QString, QString> &values)
{
    // Lines end where parse ends them, so a line break that is not "\n" can
    // neither hide a line from the edit nor merge a foreign line into ours.
    QList<Line> lines = splitLines(text);
    QSet<QString> written;
    for (Line &line : lines) {
        const QString t = LineText::trim(line.text);
        if (t.startsWith(u'#'))
            continue;
        const QList<QStringView> pieces = splitAtEquals(withoutExport(t));
        if (pieces.isEmpty())
            continue;
        const QString key = LineText::trim(pieces[0]);
        const auto found = values.constFind(key);
        if (found == values.cend())
            continue;
        line.text = key + u'=' + *found;
        written.insert(key);
    }
    bool appendedAny = false;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (written.contains(it.key()))
            continue;
        // Readers that split at line feeds only would take a key appended
        // after "\f", "\v", "\r" or a Unicode break as part of the last line.
        if (!appendedAny && !lines.isEmpty() && !lines.constLast().end.isEmpty() &&
            !lines.constLast().end.endsWith(u'\n'))
            lines.last().end += u'\n';
        appendedAny = true;
        lines.append({it.key() + u'=' + it.value(), QString()});
    }

    // Every line keeps its own line break; the text ends in "\n".
    QString result;
    for (const Line &line : lines)
        result += line.text + (line.end.isEmpty() ? QStringLiteral("\n") : line.end);
    if (!result.endsWith(u'\n'))
        result += u'\n';
    return result;
}

bool canHold(const QString &value)
{
    for (const QChar c : value) {
        if (c == u'"' || c == u'\\' || c.category() == QChar::Other_Control ||
            LineText::isLineBreak(c))
            return false;
    }
    return LineText::unquote(LineText::trim(value)) == value;
}

} // namespace EnvFile
