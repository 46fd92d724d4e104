/*
 * Stores the custom address map as one flat JSON object of texts. readStored parses it and notes
 * whether anything was dropped; load keeps only the map, and save uses the flag to keep an
 * unreadable file aside before replacing it.
 */
#include "account/stores/BaseStore.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include "account/stores/AppFolder.h"
#include "engine/writer/FileError.h"
#include "engine/writer/OwnFile.h"

namespace {

struct StoredBases
{
    QMap<QString, QString> bases;
    bool complete = true; // nothing in the file was left out
};

StoredBases readStored()
{
    const OwnFile::Contents file = OwnFile::read(BaseStore::path(), OwnFile::smallLimit);
    // A missing or empty file gives no addresses; only a refused read among these counts as
    // incomplete, so save keeps that file aside.
    if (file.status == OwnFile::Contents::Status::missing || file.bytes.isEmpty())
        return {{}, file.status != OwnFile::Contents::Status::refused};
    const QJsonDocument document = QJsonDocument::fromJson(file.bytes);
    // Anything but a JSON object, an array for example, counts as incomplete.
    if (!document.isObject())
        return {{}, false};
    StoredBases stored;
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.value().isString())
            stored.bases.insert(it.key(), it.value().toString());
        else
            stored.complete = false;
    }
    return stored;
}

} // namespace

namespace BaseStore {

QString path()
{
    return appFolder() + QStringLiteral("/bases.json");
}

QMap<QString, QString> load()
{
    return readStored().bases;
}

std::optional<QString> save(const QMap<QString, QString> &bases)
{
    QDir().mkpath(appFolder()); // a failure shows in the write
    QJsonObject object;
    for (auto it = bases.constBegin(); it != bases.constEnd(); ++it)
        object.insert(it.key(), it.value());
    try {
        // Reads the file again just before writing, so an unreadable file is kept aside rather
        // than overwritten.
        if (!readStored().complete)
            OwnFile::keepAside(path());
        OwnFile::write(path(), QJsonDocument(object).toJson(QJsonDocument::Compact));
    } catch (const FileError &error) {
        return error.message();
    }
    return std::nullopt;
}

} // namespace BaseStore
