/*
 * Builds a throwaway AppModel for the snapshot screens. demoModel points each model at its own new
 * temporary home, and a logged-in model is then filled with a session, a balance, four demo keys,
 * two tool statuses and one shell environment hit. The keys come from demoKeyText, which gives the
 * same text for the same seed on every run, so the pictures do not change between runs.
 */
#include "devmodes/Snapshot.h"

#include <QDir>
#include <QUuid>

#include "account/model/APIKey.h"
#include "account/model/AppModel.h"
#include "account/stores/Session.h"
#include "engine/catalogue/Format.h"
#include "engine/catalogue/Settings.h"

namespace {

// Another relay service the demo Claude Code still points at.
const QString otherRelayHost = QStringLiteral("api.other-relay.example");

// A distinct key of the service's form: the prefix and 62 letters and digits.
QString demoKeyText(int seed)
{
    // Thirty-six characters, and the index below is taken modulo 36, so it always falls inside the
    // alphabet.
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    QString text = keyPrefix();
    // Using seed + 1 gives seed 0 a nonzero starting state. Each seed gets its own start, and the
    // same seed always gives the same text.
    quint32 state = 2654435761u * static_cast<quint32>(seed + 1);
    for (int i = 0; i < 62; ++i) {
        // The unsigned 32-bit arithmetic wraps on overflow. Only the upper 16 bits choose the
        // character.
        state = state * 1664525u + 1013904223u;
        text += alphabet.at(static_cast<qsizetype>((state >> 16) % 36));
    }
    return text;
}

// Each key's id matches its seed, so every key gets its own text. The order matters: demoModel and
// the desktop banner both use the first key.
QList<APIKey> demoKeys()
{
    const QString premium = QStringLiteral("Claude 特价（官方直连）");
    APIKey first(1, demoKeyText(1), premium, QStringLiteral("Claude 特价(官方直连)"),
                 QStringLiteral("anthropic"), 0.14, 3.82, 0);
    APIKey second(2, demoKeyText(2), QStringLiteral("外接测试用"),
                  QStringLiteral("Claude Code 专用"), QStringLiteral("anthropic"), 0.29, 0.41, 20);
    APIKey third(3, demoKeyText(3), QStringLiteral("Codex 主力"), QStringLiteral("Codex 官方"),
                 QStringLiteral("openai"), 0.2, 12.06, 0);
    APIKey fourth(4, demoKeyText(4), QStringLiteral("DeepSeek"), QStringLiteral("DeepSeek 官方"),
                  QStringLiteral("deepseek"), 1, 0, 0);
    return {first, second, third, fourth};
}

} // namespace

namespace Snapshot {

std::unique_ptr<AppModel> demoModel(bool loggedIn)
{
    // A new UUID on every call, so no two models share a home and nothing left by an earlier run
    // is read.
    const QString home = QDir(QDir::tempPath())
                             .filePath(QStringLiteral("qorvex-snap-") +
                                       QUuid::createUuid().toString(QUuid::WithoutBraces));
    auto model = std::make_unique<AppModel>(home);
    // A logged-out model stays empty, as the login screen needs.
    if (!loggedIn)
        return model;

    const QList<APIKey> keys = demoKeys();
    model->setSession(Session{QStringLiteral("x"), QString(), QStringLiteral("demo@qorvex.com")});
    model->setBalance(23.47);
    model->setKeys(keys);

    // Starts from the model's own statuses, so tools not set here keep what the model already
    // holds.
    QHash<Tool, ToolStatus> statuses = model->statuses();
    ToolStatus desktop;
    desktop.connected = true;
    desktop.keyID = 1;
    desktop.keyMasked = maskKey(keys.first().key);
    statuses.insert(Tool::claudeDesktop, desktop);
    model->setStatuses(statuses);

    // The same hash is reused, so the second setStatuses call still carries the desktop entry.
    ToolStatus claudeCode;
    claudeCode.otherHost = otherRelayHost;
    statuses.insert(Tool::claudeCode, claudeCode);
    model->setStatuses(statuses);

    // The hit's line names the same other relay host as the Claude Code status, so both screens
    // show one consistent story.
    model->setEnvHits({ShellEnvHit{QDir(home).filePath(QStringLiteral(".zshrc")), 28,
                                   QStringLiteral("export ANTHROPIC_BASE_URL='https://") +
                                       otherRelayHost + u'\''}});
    return model;
}

} // namespace Snapshot
