#include "account/stores/SessionStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include "account/stores/AppFolder.h"

namespace {
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

namespace SessionStore {

QString path()
{
    return appFolder() + QStringLiteral("/session.json");
}

std::optional<Session> load()
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return std::nullopt;
    return Session::fromJson(document.object());
}

void save(const std::optional<Session> &session)
{
    if (!session) {
        QFile::remove(path());
        return;
    }
    QDir().mkpath(appFolder());
    const QByteArray bytes = QJsonDocument(session->toJson()).toJson(QJsonDocument::Compact);
    QSaveFile file(path());
    // The temporary file is owner-only before the tokens go in, so the
    // session is never readable by others, not even between write and rename.
    if (file.open(QIODevice::WriteOnly)) {
        file.setPermissions(ownerOnly);
        if (file.write(bytes) == bytes.size())
            file.commit();
    }
    // Also when the write failed: an older file must not stay readable.
    QFile::setPermissions(path(), ownerOnly);
}

} // namespace SessionStore
