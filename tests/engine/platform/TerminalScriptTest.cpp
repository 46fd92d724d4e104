#include "engine/platform/TerminalScript.h"

#include <gtest/gtest.h>

namespace {

// The install script removes itself first, shows the command with its quotes
// escaped, runs it unchanged in a subshell, reports and waits for Enter; it
// has no line feed after its last line. The start script ends every line
// with one and hands over to the user's own shell, quoted.
TEST(TerminalScript, Texts)
{
    const QString command = QStringLiteral("curl -fsSL \"https://x.test/install\" | bash");
    EXPECT_EQ(
        TerminalScript::install(command, QStringLiteral("Grok Build")).toStdString(),
        QStringLiteral(
            "#!/bin/bash\n"
            "rm -f \"$0\"\n"
            "trap : INT\n"
            "echo \"== qorvex 工具箱：安装 Grok Build ==\"\n"
            "echo \"curl -fsSL \\\"https://x.test/install\\\" | bash\"\n"
            "echo\n"
            "(\n"
            "curl -fsSL \"https://x.test/install\" | bash\n"
            ")\n"
            "code=$?\n"
            "trap - INT\n"
            "echo\n"
            "if [ $code -eq 0 ]; then echo \"✅ 安装完成，回到 qorvex 工具箱点「应用」即可。\"; "
            "else echo \"❌ 安装没有成功（错误码 $code），请把上面的信息截图发给客服。\"; fi\n"
            "echo\n"
            "read -r -p \"按回车键关闭窗口\" _")
            .toStdString());

    struct Case
    {
        QString shell;
        QString last;
    };
    const Case cases[] = {
        {QStringLiteral("/usr/bin/fish"), QStringLiteral("exec '/usr/bin/fish'\n")},
        {QStringLiteral("/opt/it's/zsh"), QStringLiteral("exec '/opt/it'\\''s/zsh'\n")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(
            TerminalScript::start(command, QStringLiteral("Grok Build"), c.shell).toStdString(),
            QString(QStringLiteral("#!/bin/bash\n"
                                   "rm -f \"$0\"\n"
                                   "echo \"== qorvex 工具箱：启动 Grok Build ==\"\n"
                                   "curl -fsSL \"https://x.test/install\" | bash\n") +
                    c.last)
                .toStdString());
    }
}

} // namespace
