/*
 * Writes the codex configuration from a fixed template that names the service as its provider,
 * then writes the key into the auth file.
 */
#include "engine/writer/Writer.h"

#include "engine/editors/Toml.h"

void Writer::applyCodex(const QString &key, const QStringList &models, const QString &base)
{
    // The model and base are the only caller values placed in the TOML text, so both go through
    // Toml::string to be quoted and escaped. The same model fills both model and review_model.
    const QString model = Toml::string(codexModel(models));
    const QString text = QStringLiteral("model_provider = \"qorvex\"\n") +
                         QStringLiteral("model = ") + model + u'\n' +
                         QStringLiteral("review_model = ") + model + u'\n' +
                         QStringLiteral("model_reasoning_effort = \"high\"\n"
                                        "disable_response_storage = true\n"
                                        "network_access = \"enabled\"\n"
                                        "windows_wsl_setup_acknowledged = true\n"
                                        "\n"
                                        "[model_providers.qorvex]\n"
                                        "name = \"qorvex\"\n") +
                         QStringLiteral("base_url = ") + Toml::string(base) + u'\n' +
                         QStringLiteral("wire_api = \"responses\"\n"
                                        "requires_openai_auth = true\n"
                                        "\n"
                                        "[features]\n"
                                        "goals = true\n");
    // The configuration is replaced whole; the earlier one lives on in its backup.
    writeOwnText(text, codexConfig());
    // The auth file is replaced by an object holding only OPENAI_API_KEY. status reads that key
    // back only while config.toml still says model_provider = "qorvex".
    writeJSON(QJsonObject{{QStringLiteral("OPENAI_API_KEY"), key}}, codexAuth());
}
