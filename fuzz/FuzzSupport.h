#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include <QString>
#include <QStringList>

#include <fuzzer/FuzzedDataProvider.h>

// What the fuzz targets share: a readable report of a broken round trip, and
// texts made of lines a person could have written in a configuration file.
namespace Fuzz {

// The text with line breaks kept and every other character outside printable
// ASCII written as \u{...}, so a report shows what the bytes were.
inline QString escaped(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\n' || (c.unicode() >= 0x20 && c.unicode() < 0x7F))
            out += c;
        else
            out += QStringLiteral("\\u{%1}").arg(uint(c.unicode()), 0, 16);
    }
    return out;
}

[[noreturn]] inline void fail(const char *what, const QString &input, const QString &output)
{
    std::fprintf(stderr, "\n*** %s\n--- input ---\n%s\n--- output ---\n%s\n--- end ---\n", what,
                 qUtf8Printable(escaped(input)), qUtf8Printable(escaped(output)));
    std::abort();
}

inline void check(bool holds, const char *what, const QString &input, const QString &output)
{
    if (!holds)
        fail(what, input, output);
}

// Whether the document's first line of content starts at the first column:
// the editors find top-level keys there, as people write them.
inline bool rootAtFirstColumn(const QString &text)
{
    for (const QString &line : text.split(u'\n')) {
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u'#'))
            continue;
        return !line.startsWith(u' ');
    }
    return true;
}

// A text of up to 24 lines, each a vocabulary entry at one of a few
// indentations, now and then with a trailing comment; the whole text with
// "\n" or, now and then, "\r\n" line ends.
inline QString linesFrom(FuzzedDataProvider &data, std::initializer_list<const char *> vocabulary)
{
    static constexpr int indents[] = {0, 0, 0, 1, 2, 2, 2, 3, 4, 4, 4, 5, 6, 6, 8, 10};
    const bool crlf = data.ConsumeIntegralInRange(0, 7) == 0;
    const int count = data.ConsumeIntegralInRange(0, 24);
    QString text;
    for (int i = 0; i < count && data.remaining_bytes() > 0; ++i) {
        const int indent = indents[data.ConsumeIntegralInRange(0, 15)];
        const char *entry =
            vocabulary.begin()[data.ConsumeIntegralInRange<size_t>(0, vocabulary.size() - 1)];
        QString line = QString(indent, u' ') + QString::fromUtf8(entry);
        if (!line.trimmed().isEmpty() && data.ConsumeIntegralInRange(0, 9) == 0)
            line += QStringLiteral(" # note");
        text += line + (crlf ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    }
    return text;
}

} // namespace Fuzz
