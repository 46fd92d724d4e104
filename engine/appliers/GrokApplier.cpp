#include "engine/writer/Writer.h"

#include "engine/editors/Toml.h"

void Writer::applyGrok(const QString &key, const QStringList &models, const QString &base)
{
    const QStringList chosen = pick(
        models, QStringLiteral("grok-"),
        {QStringLiteral("grok-4.7"), QStringLiteral("grok-4.5"), QStringLiteral("grok-build-0.1"),
         QStringLiteral("grok-4.7-fast")},
        {QStringLiteral("imagine"), QStringLiteral("image"), QStringLiteral("video")},
        {QStringLiteral("grok-4.7"), QStringLiteral("grok-4.5"), QStringLiteral("grok-build-0.1")});

    // Comments have no escapes: an address that would end the line is refused.
    requireFits(Toml::canHoldInComment(base), QStringLiteral("API 地址"), grokConfig());
    requireFits(Toml::canHoldInComment(SITE()), QStringLiteral("网站地址"), grokConfig());

    const QString v1 = base + QStringLiteral("/v1");
    const QString address = Toml::string(v1);
    const QString apiKey = Toml::string(key);
    QString text =
        QStringLiteral("# 由 qorvex 工具箱生成（原文件已备份为 config.toml.bak.时间戳）\n") +
        QStringLiteral("# 接口：") + base + QStringLiteral("    文档：") + SITE() +
        QStringLiteral("/docs/\n"
                       "\n"
                       "[endpoints]\n") +
        QStringLiteral("models_base_url = ") + address + u'\n' +
        QStringLiteral("models_list_url = ") + Toml::string(v1 + QStringLiteral("/models")) +
        u'\n' +
        QStringLiteral("\n"
                       "[auth]\n"
                       "preferred_method = \"api_key\"\n");
    for (const QString &model : chosen) {
        const QString id = Toml::string(model);
        text += QStringLiteral("\n[model.") + id + QStringLiteral("]\n") +
                QStringLiteral("model = ") + id + u'\n' + QStringLiteral("name = ") +
                Toml::string(model + QStringLiteral("（qorvex）")) + u'\n' +
                QStringLiteral("base_url = ") + address + u'\n' + QStringLiteral("api_key = ") +
                apiKey + u'\n' + QStringLiteral("api_backend = \"responses\"\n");
    }
    text += QStringLiteral("\n[models]\ndefault = ") + Toml::string(chosen.constFirst()) + u'\n';
    writeText(text, grokConfig());
}
