#include "engine/writer/ToolFileRead.h"

#include <algorithm>
#include <optional>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStringDecoder>

#include "engine/writer/FileError.h"

namespace ToolFileRead {

namespace {

const QString unchanged = QStringLiteral("，未修改任何文件");

[[noreturn]] void refuse(const QString &path, const QString &reason)
{
    throw FileError(QStringLiteral("无法读取 ") + path + QStringLiteral("：") + reason);
}

// The file's bytes; nothing when no file is there.
std::optional<QByteArray> bytesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(path))
            return std::nullopt;
        refuse(path, file.errorString());
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        refuse(path, file.errorString());
    return bytes;
}

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// "第 L 行第 C 列" of the fault Qt's JSON parser reports at the offset.
QString faultPlace(const QByteArray &json, int offset)
{
    // Qt's offset lies just past the character at which parsing failed, or,
    // after white space, on it.
    const qsizetype end = std::clamp<qsizetype>(offset, 0, json.size());
    qsizetype at = qMax<qsizetype>(0, end - 1);
    while (at < end && isJsonSpace(json.at(at)))
        ++at;
    const QByteArray before = json.left(at);
    QString line = QString::fromUtf8(before.mid(before.lastIndexOf('\n') + 1));
    const qsizetype lineNumber = before.count('\n') + 1;
    if (lineNumber == 1 && line.startsWith(QChar(0xfeff)))
        line.remove(0, 1);
    const qsizetype column = line.toUcs4().size() + 1;
    return QStringLiteral("第 %1 行第 %2 列").arg(lineNumber).arg(column);
}

} // namespace

QJsonObject json(const QString &path)
{
    const auto bytes = bytesOf(path);
    if (!bytes || bytes->trimmed().isEmpty())
        return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError)
        refuse(path,
               faultPlace(*bytes, error.offset) + QStringLiteral("不是有效的 JSON") + unchanged);
    if (!document.isObject())
        refuse(path, QStringLiteral("最外层不是 JSON 对象") + unchanged);
    return document.object();
}

QString text(const QString &path)
{
    const auto bytes = bytesOf(path);
    if (!bytes)
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder(*bytes);
    if (decoder.hasError())
        refuse(path, QStringLiteral("内容不是 UTF-8 文本") + unchanged);
    return decoded;
}

} // namespace ToolFileRead
