/*
 * Builds pieces of TOML text. string quotes a value as a TOML basic string and escapes any
 * character that could end or corrupt the string. canHoldInComment tells whether a text can be
 * written after a "#" without ending the line or breaking the comment.
 */
#include "engine/Toml.h"

#include "engine/LineText.h"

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

bool canHoldInComment(const QString &text)
{
    for (const QChar c : text) {
        // Tab is the one control character allowed. Any character LineText treats as a line break
        // would end the comment early, so it fails the check.
        if (c != u'\t' && (c.category() == QChar::Other_Control || LineText::isLineBreak(c)))
            return false;
    }
    return true;
}

} // namespace Toml
