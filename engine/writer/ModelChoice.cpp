#include "engine/writer/Writer.h"

#include <algorithm>

QStringList Writer::pick(const QStringList &models, const QString &prefix,
                         const QStringList &preferred, const QStringList &exclude,
                         const QStringList &fallback)
{
    QStringList candidates;
    for (const QString &model : models) {
        const QString lower = model.toLower();
        if (!lower.startsWith(prefix))
            continue;
        if (std::any_of(exclude.begin(), exclude.end(),
                        [&](const QString &word) { return lower.contains(word); }))
            continue;
        candidates.append(model);
    }
    if (candidates.isEmpty())
        return fallback;

    QStringList chosen;
    for (const QString &model : preferred) {
        if (candidates.contains(model))
            chosen.append(model);
    }
    for (const QString &model : candidates) {
        if (!chosen.contains(model))
            chosen.append(model);
    }
    return chosen;
}

QString Writer::codexModel(const QStringList &models)
{
    if (models.isEmpty() || models.contains(defaultCodexModel))
        return defaultCodexModel;
    for (const QString &model : models) {
        if (model.startsWith(QStringLiteral("gpt-5")) && !model.contains(QStringLiteral("image")))
            return model;
    }
    return defaultCodexModel;
}
