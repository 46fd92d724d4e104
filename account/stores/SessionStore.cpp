#include "account/stores/SessionStore.h"

#include <QDir>
#include <QJsonDocument>

#include "account/stores/AppFolder.h"
#include "engine/writer/FileError.h"
#include "engine/writer/OwnFile.h"

namespace SessionStore {

QString path()
{
    return appFolder() + QStringLiteral("/session.json");
}

std::optional<Session> load()
{
    const OwnFile::Contents file = OwnFile::read(path(), OwnFile::smallLimit, true);
    if (file.status != OwnFile::Contents::Status::read)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.bytes);
    if (!document.isObject())
        return std::nullopt;
    return Session::fromJson(document.object());
}

std::optional<QString> save(const std::optional<Session> &session)
{
    if (!session)
        return OwnFile::remove(path());
    QDir().mkpath(appFolder()); // a failure shows in the write
    // Owner-only from the first byte, so the tokens are never readable by
    // others, not even before the rename; the old file stays on a failure.
    try {
        OwnFile::write(path(), QJsonDocument(session->toJson()).toJson(QJsonDocument::Compact),
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } catch (const FileError &error) {
        // An older file must not stay readable by others either way.
        OwnFile::read(path(), OwnFile::smallLimit, true);
        return error.message();
    }
    return std::nullopt;
}

} // namespace SessionStore
