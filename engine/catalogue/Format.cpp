#include "engine/catalogue/Format.h"

#include <QDateTime>
#include <QStringList>
#include <QTextBoundaryFinder>

QStringList graphemes(const QString &text)
{
    QStringList parts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        parts.append(text.mid(start, end - start));
        start = end;
    }
    return parts;
}

QString maskKey(const QString &key)
{
    const QStringList chars = graphemes(key);
    if (chars.size() < 13)
        return key;
    return chars.mid(0, 5).join(QString()) + QStringLiteral("...") +
           chars.mid(chars.size() - 4).join(QString());
}

QString timestamp()
{
    // Fixed ASCII digits: the text is parsed back and used in file names.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString money(double amount)
{
    return QString::asprintf("$%.2f", amount);
}
