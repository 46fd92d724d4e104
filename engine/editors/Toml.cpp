#include "engine/editors/Toml.h"

#include <QHash>

#include "engine/editors/LineText.h"

namespace Toml {

QString string(const QString &text)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            quoted += QStringLiteral("\\\"");
            break;
        case u'\\':
            quoted += QStringLiteral("\\\\");
            break;
        case u'\n':
            quoted += QStringLiteral("\\n");
            break;
        case u'\r':
            quoted += QStringLiteral("\\r");
            break;
        case u'\t':
            quoted += QStringLiteral("\\t");
            break;
        case u'\b':
            quoted += QStringLiteral("\\b");
            break;
        case u'\f':
            quoted += QStringLiteral("\\f");
            break;
        default:
            if (c.category() == QChar::Other_Control)
                quoted += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QChar(u'0'));
            else
                quoted += c;
        }
    }
    return quoted + u'"';
}

QString unescaped(const QString &body)
{
    static const QHash<QChar, QChar> simple{
        {u'"', u'"'},  {u'\\', u'\\'}, {u'n', u'\n'}, {u'r', u'\r'},
        {u't', u'\t'}, {u'b', u'\b'},  {u'f', u'\f'},
    };
    QString text;
    text.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        // A lone backslash at the very end has nothing to escape and is kept.
        if (c != u'\\' || i + 1 == body.size()) {
            text += c;
            continue;
        }
        const QChar e = body.at(i + 1);
        if (const auto found = simple.constFind(e); found != simple.cend()) {
            text += *found;
            ++i;
            continue;
        }
        // \uXXXX and \UXXXXXXXX name a Unicode scalar value.
        const qsizetype digits = e == u'u' ? 4 : e == u'U' ? 8 : 0;
        // For an unknown escape letter, digits is 0 and hex is empty, so the test below fails.
        const QString hex = body.mid(i + 2, digits);
        bool ok = false;
        const char32_t code = hex.toUInt(&ok, 16);
        if (digits > 0 && hex.size() == digits && ok && code <= 0x10FFFF &&
            !(code >= 0xD800 && code <= 0xDFFF)) {
            text += QString::fromUcs4(&code, 1);
            i += 1 + digits;
            continue;
        }
        // Only the backslash is appended here; the next pass copies the escape letter as an
        // ordinary character, so "\q" stays "\q".
        text += c;
    }
    return text;
}

bool canHoldInComment(const QString &text)
{
    for (const QChar c : text) {
        if (c != u'\t' && (c.category() == QChar::Other_Control || LineText::isLineBreak(c)))
            return false;
    }
    return true;
}

} // namespace Toml
