/*
 * Reads an application bundle's Contents/Info.plist as an XML property list and keeps only the
 * string values of its top-level dictionary. read picks three keys out of that map, and value
 * looks up one key. executablePath joins a bundle path with the executable name that read found.
 */
#include "engine/platform/BundleInfo.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

namespace {

// Reads the top-level <dict> of an XML property list as key -> string value;
// values of other types are skipped.
QHash<QString, QString> readPlistStrings(QIODevice &device)
{
    QHash<QString, QString> values;
    QXmlStreamReader xml(&device);
    // Depth counts open dict and array elements; the plist's root dict is depth 1, so strings in
    // nested dicts or arrays are skipped.
    int depth = 0;
    QString key;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto name = xml.name();
            if (name == u"dict") {
                ++depth;
            } else if (depth == 1 && name == u"key") {
                key = xml.readElementText();
            } else if (depth == 1 && name == u"string") {
                values.insert(key, xml.readElementText());
                // Clearing the key keeps a later string without its own key from reusing it.
                key.clear();
            } else if (name == u"array") {
                ++depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const auto name = xml.name();
            if (name == u"dict" || name == u"array")
                --depth;
        }
    }
    // Any XML error, including a file that is not XML, drops all values, so read treats it like a
    // missing file.
    if (xml.hasError())
        return {};
    return values;
}

} // namespace

std::optional<BundleInfo> BundleInfo::read(const QString &bundlePath)
{
    QFile file(bundlePath + QStringLiteral("/Contents/Info.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto values = readPlistStrings(file);
    // No string values at all means no information; a missing key among the three gives an empty
    // text through QHash::value.
    if (values.isEmpty())
        return std::nullopt;
    return BundleInfo{values.value(QStringLiteral("CFBundleIdentifier")),
                      values.value(QStringLiteral("CFBundleShortVersionString")),
                      values.value(QStringLiteral("CFBundleExecutable"))};
}

std::optional<QString> BundleInfo::value(const QString &bundlePath, const QString &key)
{
    QFile file(bundlePath + QStringLiteral("/Contents/Info.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto values = readPlistStrings(file);
    // Unlike read, an empty map is not rejected; it simply yields no key.
    const auto found = values.constFind(key);
    if (found == values.cend())
        return std::nullopt;
    return *found;
}

QString BundleInfo::executablePath(const QString &bundlePath) const
{
    // An empty executable name yields the MacOS folder path with a trailing slash.
    return bundlePath + QStringLiteral("/Contents/MacOS/") + executable;
}
