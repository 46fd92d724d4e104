// Round trips of the dotenv editor over any text: set then parse gives the
// values set, every other key keeps its value, every line is kept or replaced
// by an owned line, an appended key stands on a line of its own even for a
// reader that splits at line feeds only, and a second set changes nothing.

#include <cstddef>
#include <cstdint>

#include <QMap>
#include <QStringList>

#include "engine/editors/EnvFile.h"
#include "engine/editors/LineText.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The lines as parse reads them, "\r\n" as one break, empty lines at the end
// dropped.
QStringList linesOf(const QString &text)
{
    QStringList lines{QString()};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!LineText::isLineBreak(text[i])) {
            lines.last() += text[i];
            continue;
        }
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        lines.append(QString());
    }
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QMap<QString, QString> values{
        {QStringLiteral("GEMINI_API_KEY"), QStringLiteral("qx-fuzz0123456789")},
        {QStringLiteral("GOOGLE_GEMINI_BASE_URL"), QStringLiteral("https://relay.example")},
        {QStringLiteral("GEMINI_MODEL"), QStringLiteral("gemini-3.8-flash")}};
    QStringList owned;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        owned.append(it.key() + u'=' + it.value());

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString result = EnvFile::set(text, values);
    Fuzz::check(result.endsWith(u'\n'), "result ends in a line feed", text, result);

    const QMap<QString, QString> before = EnvFile::parse(text);
    const QMap<QString, QString> after = EnvFile::parse(result);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        Fuzz::check(after.value(it.key()) == it.value(), "set then parse gives the value", text,
                    result);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!values.contains(it.key()))
            Fuzz::check(after.contains(it.key()) && after.value(it.key()) == it.value(),
                        "every other key keeps its value", text, result);
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        Fuzz::check(before.contains(it.key()) || values.contains(it.key()), "no key appears", text,
                    result);

    const QStringList in = linesOf(text);
    const QStringList out = linesOf(result);
    Fuzz::check(out.size() >= in.size(), "no line is lost", text, result);
    for (qsizetype i = 0; i < out.size(); ++i) {
        const bool kept = i < in.size() && out[i] == in[i];
        // The line feed that puts appended keys on lines of their own.
        const bool separator = i == in.size() && out[i].isEmpty();
        Fuzz::check(kept || separator || owned.contains(out[i]), "a line is kept or owned", text,
                    result);
        if (!kept && i < in.size())
            Fuzz::check(!LineText::trim(in[i]).startsWith(u'#'), "comments stay", text, result);
    }
    const QStringList lineFeedLines = result.split(u'\n');
    for (const QString &line : owned) {
        if (!text.contains(line.section(u'=', 0, 0)))
            Fuzz::check(lineFeedLines.contains(line), "an appended key has a line of its own", text,
                        result);
    }
    Fuzz::check(EnvFile::set(result, values) == result, "a second set changes nothing", text,
                result);
    return 0;
}
