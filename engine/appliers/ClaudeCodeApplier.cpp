/*
 * Points the terminal tool's settings at the service and marks its onboarding as done.
 * claudeModels picks the model list; applyClaudeDesktop uses the same list.
 */
#include "engine/writer/Writer.h"

#include <QJsonValue>

#include "engine/writer/ToolFileRead.h"

QStringList Writer::claudeModels(const QStringList &models)
{
    QStringList chosen;
    for (const QString &model : preferredClaude()) {
        if (models.contains(model))
            chosen.append(model);
    }
    // Keeps preferredClaude's order, filtered to the models offered. For example, preferred [a, b]
    // with offered [b, c] gives [b]. If none is offered, it returns the whole preferred list
    // rather than an empty one.
    return chosen.isEmpty() ? preferredClaude() : chosen;
}

void Writer::applyClaudeCode(const QString &key, const QStringList &models, const QString &base)
{
    // Both files are read before either is written: one that cannot be read
    // stops the apply before anything changes.
    QJsonObject settings = ToolFileRead::json(ccSettings());
    QJsonObject state = ToolFileRead::json(ccState());

    QJsonObject env = settings.value(QStringLiteral("env")).toObject();
    env.insert(QStringLiteral("ANTHROPIC_BASE_URL"), base);
    env.insert(QStringLiteral("ANTHROPIC_AUTH_TOKEN"), key);
    env.insert(QStringLiteral("ANTHROPIC_MODEL"), claudeModels(models).constFirst());
    env.insert(QStringLiteral("CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC"), QStringLiteral("1"));
    // Any ANTHROPIC_API_KEY already in env is dropped, which leaves ANTHROPIC_AUTH_TOKEN as the
    // only key there.
    env.remove(QStringLiteral("ANTHROPIC_API_KEY"));
    settings.insert(QStringLiteral("env"), env);
    writeJSON(settings, ccSettings());

    // A state already marked complete is left unwritten.
    if (state.value(QStringLiteral("hasCompletedOnboarding")) == QJsonValue(true))
        return;
    state.insert(QStringLiteral("hasCompletedOnboarding"), true);
    writeOwnJSON(state, ccState());
}
