#include "engine/platform/TerminalScript.h"

#include <QStringList>

namespace TerminalScript {

QString install(const QString &command, const QString &title)
{
    QString shown = command;
    shown.replace(u'"', QStringLiteral("\\\""));
    // The command runs in a subshell, so an `exit` in it ends only the
    // subshell. Ctrl+C stops the command and the script reports it; at the
    // closing prompt it closes the window.
    return QStringList{
        QStringLiteral("#!") + QLatin1StringView(interpreter),
        QStringLiteral("rm -f \"$0\""),
        QStringLiteral("trap : INT"),
        QStringLiteral("echo \"== qorvex 工具箱：安装 ") + title + QStringLiteral(" ==\""),
        QStringLiteral("echo \"") + shown + u'"',
        QStringLiteral("echo"),
        QStringLiteral("("),
        command,
        QStringLiteral(")"),
        QStringLiteral("code=$?"),
        QStringLiteral("trap - INT"),
        QStringLiteral("echo"),
        QStringLiteral(
            "if [ $code -eq 0 ]; then echo \"✅ 安装完成，回到 qorvex 工具箱点「应用」即可。\"; "
            "else echo \"❌ 安装没有成功（错误码 $code），请把上面的信息截图发给客服。\"; fi"),
        QStringLiteral("echo"),
        QStringLiteral("read -r -p \"按回车键关闭窗口\" _"),
    }
        .join(u'\n');
}

QString start(const QString &command, const QString &title, const QString &shell)
{
    return QStringList{
               QStringLiteral("#!") + QLatin1StringView(interpreter),
               QStringLiteral("rm -f \"$0\""),
               QStringLiteral("echo \"== qorvex 工具箱：启动 ") + title + QStringLiteral(" ==\""),
               command,
               QStringLiteral("exec ") + quoted(shell),
           }
               .join(u'\n') +
           u'\n';
}

QString quoted(const QString &text)
{
    QString inner = text;
    inner.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + inner + u'\'';
}

} // namespace TerminalScript
