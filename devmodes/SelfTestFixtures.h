#pragma once

#include <initializer_list>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// Fixture values of the self-test that stand for outside parties, and small
// readers shared by the groups.
namespace SelfTestFixtures {

// Another relay service's API host and its domain (the host without "api.").
inline const QString otherRelayHost = QStringLiteral("api.relayhub.example");
inline const QString otherRelayDomain = QStringLiteral("relayhub.example");
inline const QString deepseekHost = QStringLiteral("api.deepseek.com");
inline const QString plainHttpImage =
    QStringLiteral("http://mirror.example.net/qorvex-toolbox.dmg");
// Example API hosts of custom addresses, and another provider's host for Codex.
inline const QString exampleHost = QStringLiteral("api.example.com");
inline const QString secondHost = QStringLiteral("gw.example.org");
inline const QString otherProviderHost = QStringLiteral("api.provider.example");
inline const QString openRouterAddress = QStringLiteral("https://openrouter.ai/api/v1");
inline const QString localModelServer = QStringLiteral("http://localhost:11434/v1");
inline const QString exampleEmail = QStringLiteral("user@example.com");
// Earlier keys found in the users' files.
inline const QString earlierKey = QStringLiteral("pzq");
inline const QString earlierDeepSeekKey = QStringLiteral("sk-old");
inline const QString earlierOpenRouterKey = QStringLiteral("or-ab");
inline const QString sealedKey = QStringLiteral("__sealed__djE6c2VhbGVkLWJ5LWRlc2t0b3A=");
inline const QString claudeCodeGroup = QStringLiteral("Claude Code 专用");
inline const QString claudeDesktopGroup = QStringLiteral("Claude 桌面版专用");

// The member at the path of nested objects; undefined when any step is missing.
QJsonValue member(const QJsonObject &object, std::initializer_list<const char *> path);
// Whether some line of the text equals the given line.
bool hasLine(const QString &text, const QString &line);
// The text quoted with double-quote characters.
QString quoted(const QString &text);
// Lines each followed by a line break.
QString lines(const QStringList &lines);

} // namespace SelfTestFixtures
