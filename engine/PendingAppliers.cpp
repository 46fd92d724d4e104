#include "engine/Writer.h"

#include "engine/FileError.h"

// The appliers of the other seven tools are not written yet; an apply of one
// of them fails before any file is touched.
namespace {
[[noreturn]] void notSupported(Tool tool)
{
    throw FileError(QStringLiteral("暂不支持为 ") + Tools::title(tool) +
                    QStringLiteral(" 写入配置"));
}
} // namespace

void Writer::applyClaudeDesktop(const QString &, const QStringList &, const QString &)
{
    notSupported(Tool::claudeDesktop);
}
void Writer::applyCodex(const QString &, const QStringList &, const QString &)
{
    notSupported(Tool::codex);
}
void Writer::applyGemini(const QString &, const QStringList &, const QString &)
{
    notSupported(Tool::geminiCli);
}
void Writer::applyGrok(const QString &, const QStringList &, const QString &)
{
    notSupported(Tool::grokBuild);
}
void Writer::applyDeepSeek(const QString &, const QString &)
{
    notSupported(Tool::deepseekHarness);
}
void Writer::applyQwen(const QString &, const QStringList &, const QString &)
{
    notSupported(Tool::qwenCode);
}
void Writer::applyMiniMax(const QString &, const QStringList &, const QString &)
{
    notSupported(Tool::minimaxCode);
}
