#include "engine/writer/Writer.h"

#include <QJsonValue>

QStringList Writer::claudeModels(const QStringList &models)
{
    QStringList chosen;
    for (const QString &model : preferredClaude()) {
        if (models.contains(model))
            chosen.append(model);
    }
    return chosen.isEmpty() ? preferredClaude() : chosen;
}

void Writer::applyClaudeCode(const QString &key, const QStringList &models, const QString &base)
{
    QJsonObject settings = readJSON(ccSettings());
    QJsonObject env = settings.value(QStringLiteral("env")).toObject();
    env.insert(QStringLiteral("ANTHROPIC_BASE_URL"), base);
    env.insert(QStringLiteral("ANTHROPIC_AUTH_TOKEN"), key);
    env.insert(QStringLiteral("ANTHROPIC_MODEL"), claudeModels(models).constFirst());
    env.insert(QStringLiteral("CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC"), QStringLiteral("1"));
    env.remove(QStringLiteral("ANTHROPIC_API_KEY"));
    settings.insert(QStringLiteral("env"), env);
    writeJSON(settings, ccSettings());

    QJsonObject state = readJSON(ccState());
    if (state.value(QStringLiteral("hasCompletedOnboarding")) == QJsonValue(true))
        return;
    state.insert(QStringLiteral("hasCompletedOnboarding"), true);
    writeOwnJSON(state, ccState());
}
