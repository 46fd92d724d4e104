#include "engine/writer/Writer.h"

#include "engine/editors/SimpleYAML.h"
#include "engine/writer/ToolFileRead.h"

void Writer::applyMiniMax(const QString &key, const QStringList &models, const QString &base)
{
    const QStringList chosen =
        pick(models, QStringLiteral("minimax"),
             {QStringLiteral("MiniMax-M3"), QStringLiteral("MiniMax-M3.1-Flash"),
              QStringLiteral("MiniMax-M2.5")},
             {},
             {QStringLiteral("MiniMax-M3"), QStringLiteral("MiniMax-M3.1-Flash"),
              QStringLiteral("MiniMax-M2.5")});

    // The block's values are plain YAML scalars, which have no escapes.
    requireFits(SimpleYAML::canHoldPlain(key), QStringLiteral("密钥"), minimaxConfig());
    requireFits(SimpleYAML::canHoldPlain(base), QStringLiteral("API 地址"), minimaxConfig());
    for (const QString &model : chosen)
        requireFits(SimpleYAML::canHoldPlain(model), QStringLiteral("模型名称"), minimaxConfig());

    QStringList block{
        QStringLiteral("  qorvex:"),
        QStringLiteral("    kind: custom"),
        QStringLiteral("    enabled: true"),
        QStringLiteral("    name: qorvex"),
        QStringLiteral("    api: anthropic-messages"),
        QStringLiteral("    options:"),
        QStringLiteral("      baseURL: ") + base,
        QStringLiteral("      apiKey: ") + key,
        QStringLiteral("      authMode: api-key"),
        QStringLiteral("    models:"),
    };
    for (const QString &model : chosen) {
        block.append(QStringLiteral("      ") + model + u':');
        block.append(QStringLiteral("        name: ") + model);
    }

    QString text =
        SimpleYAML::setChild(ToolFileRead::text(minimaxConfig()), QStringLiteral("custom_provider"),
                             QStringLiteral("qorvex"), block);
    text = SimpleYAML::setScalar(
        text, QStringLiteral("defaultModel"),
        SimpleYAML::doubleQuoted(QStringLiteral("custom_provider:qorvex/") + chosen.constFirst()));
    writeText(text, minimaxConfig());
}
