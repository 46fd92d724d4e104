#pragma once

#include <array>
#include <optional>

#include <QHashFunctions>
#include <QSet>
#include <QString>

// The eight AI coding tools the toolbox configures, with every fixed fact.
enum class Tool
{
    claudeCode,
    claudeDesktop,
    codex,
    geminiCli,
    grokBuild,
    deepseekHarness,
    qwenCode,
    minimaxCode,
};

namespace Tools {

// Every tool in declaration order: the order of the sidebar, refreshes and loops.
inline constexpr std::array<Tool, 8> allCases{
    Tool::claudeCode, Tool::claudeDesktop,   Tool::codex,    Tool::geminiCli,
    Tool::grokBuild,  Tool::deepseekHarness, Tool::qwenCode, Tool::minimaxCode,
};

QString rawValue(Tool tool);
// The tool whose raw value equals the text exactly; nothing otherwise.
std::optional<Tool> fromRawValue(const QString &raw);

QString title(Tool tool);
QString tagline(Tool tool);
QString symbol(Tool tool);
QSet<QString> platforms(Tool tool);
QString groupHint(Tool tool);
QString modelPrefix(Tool tool);
// The desktop application's bundle identifier; MiniMax Code's is looked up
// on the machine at each call.
std::optional<QString> bundleID(Tool tool);
std::optional<QString> cliName(Tool tool);
std::optional<QString> installCommand(Tool tool);
QString downloadURL(Tool tool);
QString whatItWrites(Tool tool);

// Whether a model id belongs to the tool (prefix test on the lowercased id).
bool ownsModel(Tool tool, const QString &modelID);

} // namespace Tools

inline size_t qHash(Tool tool, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(tool), seed);
}
