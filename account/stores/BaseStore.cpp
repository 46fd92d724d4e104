#include "account/stores/BaseStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "account/stores/AppFolder.h"

namespace BaseStore {

QString path()
{
    return appFolder() + QStringLiteral("/bases.json");
}

QMap<QString, QString> load()
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return {};
    // A map of texts or nothing: one value of another type spoils the file.
    QMap<QString, QString> bases;
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isString())
            return {};
        bases.insert(it.key(), it.value().toString());
    }
    return bases;
}

void save(const QMap<QString, QString> &bases)
{
    QDir().mkpath(appFolder());
    QJsonObject object;
    for (auto it = bases.constBegin(); it != bases.constEnd(); ++it)
        object.insert(it.key(), it.value());
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    QSaveFile file(path());
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
}

} // namespace BaseStore
