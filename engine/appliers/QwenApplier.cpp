#include "engine/writer/Writer.h"

#include <QJsonArray>
#include <QJsonValue>

#include "engine/editors/JsonEntries.h"
#include "engine/writer/ToolFileRead.h"

void Writer::applyQwen(const QString &key, const QStringList &models, const QString &base)
{
    const QStringList chosen = pick(models, QStringLiteral("qwen"),
                                    {QStringLiteral("qwen3.8-max"), QStringLiteral("qwen3.7-plus"),
                                     QStringLiteral("qwen3.8-flash")},
                                    {},
                                    {QStringLiteral("qwen3.8-max"), QStringLiteral("qwen3.7-plus"),
                                     QStringLiteral("qwen3.8-flash")});

    QJsonObject settings = ToolFileRead::json(qwenSettings());
    QJsonObject providers = settings.value(QStringLiteral("modelProviders")).toObject();

    QJsonArray openai;
    for (const QString &model : chosen) {
        openai.append(QJsonObject{
            {QStringLiteral("id"), model},
            {QStringLiteral("name"), QString(model + QStringLiteral("（qorvex）"))},
            {QStringLiteral("envKey"), qorvexKeyEnv},
            {QStringLiteral("baseUrl"), QString(base + QStringLiteral("/v1"))},
        });
    }
    // Entries of other providers stay after ours; our own earlier ones go, so
    // a second apply does not add them twice. A list holding anything but
    // objects is dropped whole (its backup keeps it).
    for (const QJsonValue &entry : JsonEntries::without(providers.value(QStringLiteral("openai")),
                                                        QStringLiteral("envKey"), qorvexKeyEnv))
        openai.append(entry);
    providers.insert(QStringLiteral("openai"), openai);
    settings.insert(QStringLiteral("modelProviders"), providers);

    QJsonObject env = settings.value(QStringLiteral("env")).toObject();
    env.insert(qorvexKeyEnv, key);
    settings.insert(QStringLiteral("env"), env);

    QJsonObject security = settings.value(QStringLiteral("security")).toObject();
    QJsonObject auth = security.value(QStringLiteral("auth")).toObject();
    auth.insert(QStringLiteral("selectedType"), QStringLiteral("openai"));
    security.insert(QStringLiteral("auth"), auth);
    settings.insert(QStringLiteral("security"), security);

    QJsonObject model = settings.value(QStringLiteral("model")).toObject();
    model.insert(QStringLiteral("name"), chosen.constFirst());
    settings.insert(QStringLiteral("model"), model);

    writeJSON(settings, qwenSettings());
}
