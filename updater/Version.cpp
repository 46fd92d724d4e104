#include "updater/Version.h"

#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "engine/platform/BundleInfo.h"

namespace {

QString runningExecutable()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Compares the digit runs starting at i and j by value and moves past them.
int compareDigitRuns(const QString &a, qsizetype &i, const QString &b, qsizetype &j)
{
    while (i < a.size() && a.at(i) == u'0' && i + 1 < a.size() && isDigit(a.at(i + 1)))
        ++i;
    while (j < b.size() && b.at(j) == u'0' && j + 1 < b.size() && isDigit(b.at(j + 1)))
        ++j;
    qsizetype endA = i;
    qsizetype endB = j;
    while (endA < a.size() && isDigit(a.at(endA)))
        ++endA;
    while (endB < b.size() && isDigit(b.at(endB)))
        ++endB;
    int order = 0;
    if (endA - i != endB - j) {
        order = endA - i < endB - j ? -1 : 1;
    } else {
        order = QStringView(a).mid(i, endA - i).compare(QStringView(b).mid(j, endB - j));
    }
    i = endA;
    j = endB;
    return order;
}

// Natural order without a locale: negative, zero or positive.
int compareNaturally(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a.at(i)) && isDigit(b.at(j))) {
            const int order = compareDigitRuns(a, i, b, j);
            if (order != 0)
                return order;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i).unicode() < b.at(j).unicode() ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

} // namespace

QString appVersionOf(const QString &executablePath)
{
    QDir macOS = QFileInfo(executablePath).dir();
    if (macOS.dirName() != u"MacOS" || !macOS.cdUp() || macOS.dirName() != u"Contents" ||
        !macOS.cdUp() || !macOS.dirName().endsWith(QStringLiteral(".app")))
        return QStringLiteral("dev");
    const std::optional<QString> version =
        BundleInfo::value(macOS.path(), QStringLiteral("CFBundleShortVersionString"));
    return version ? *version : QStringLiteral("dev");
}

const QString &APP_VERSION()
{
    static const QString version = appVersionOf(runningExecutable());
    return version;
}

bool isNewerVersion(const QString &a, const QString &b)
{
    if (b.isEmpty() || b == u"dev")
        return true;
    return compareNaturally(a, b) > 0;
}
