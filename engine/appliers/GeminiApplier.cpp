#include "engine/writer/Writer.h"

#include "engine/editors/EnvFile.h"
#include "engine/writer/ToolFileRead.h"

void Writer::applyGemini(const QString &key, const QStringList &models, const QString &base)
{
    const QStringList chosen =
        pick(models, QStringLiteral("gemini-"),
             {QStringLiteral("gemini-3.8-flash"), QStringLiteral("gemini-3.1-pro"),
              QStringLiteral("gemini-3-flash"), QStringLiteral("gemini-2.5-pro"),
              QStringLiteral("gemini-2.5-flash")},
             {QStringLiteral("image"), QStringLiteral("tts"), QStringLiteral("audio"),
              QStringLiteral("live"), QStringLiteral("embedding")},
             {QStringLiteral("gemini-3.8-flash")});

    requireFits(EnvFile::canHold(key), QStringLiteral("密钥"), geminiEnv());
    requireFits(EnvFile::canHold(base), QStringLiteral("API 地址"), geminiEnv());
    requireFits(EnvFile::canHold(chosen.constFirst()), QStringLiteral("模型名称"), geminiEnv());

    // Both files are read before either is written: one that cannot be read
    // stops the apply before anything changes.
    const QString envText = ToolFileRead::text(geminiEnv());
    QJsonObject settings = ToolFileRead::json(geminiSettings());

    const QString env =
        EnvFile::set(envText, {{QStringLiteral("GEMINI_API_KEY"), key},
                               {QStringLiteral("GOOGLE_GEMINI_BASE_URL"), base},
                               {QStringLiteral("GEMINI_MODEL"), chosen.constFirst()}});
    writeText(env, geminiEnv());

    QJsonObject security = settings.value(QStringLiteral("security")).toObject();
    QJsonObject auth = security.value(QStringLiteral("auth")).toObject();
    auth.insert(QStringLiteral("selectedType"), QStringLiteral("gemini-api-key"));
    security.insert(QStringLiteral("auth"), auth);
    settings.insert(QStringLiteral("security"), security);
    writeOwnJSON(settings, geminiSettings());
}
