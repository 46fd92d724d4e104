/*
 * Runs the full list from SelfTest::groups() against a temporary folder and collects each printed
 * line, then sorts the lines into group headers and failed checks by their prefixes. It then
 * checks that nothing failed, that the headers match the expected list in order, that the output
 * ends with the pass summary after an empty line, that the status is zero and that the folder is
 * left empty.
 */
#include "devmodes/SelfTest.h"

#include <QDir>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"

namespace {

// The whole self-test over the writers passes, prints the seventeen group
// headers in order, ends with an empty line and "全部通过", and removes both
// temporary homes.
TEST(SelfTestRunTest, EveryGroupPasses)
{
    TempHome temp;
    QStringList lines;
    const int status = SelfTest::run(
        SelfTest::groups(), [&](const QString &line) { lines.append(line); }, temp.path());

    QStringList headers;
    QStringList failures;
    // A header line is "== " plus the name, so mid(3) keeps just the name; a failed check starts
    // with two spaces and FAIL.
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("== ")))
            headers.append(line.mid(3));
        if (line.startsWith(QStringLiteral("  FAIL ")))
            failures.append(line);
    }
    EXPECT_EQ(failures, QStringList());
    EXPECT_EQ(headers, (QStringList{
                           QStringLiteral("版本更新"),
                           QStringLiteral("全新环境"),
                           QStringLiteral("已有配置（模拟用户原来的设置）"),
                           QStringLiteral("应用"),
                           QStringLiteral("桌面版把密钥加密后（__sealed__）仍能识别"),
                           QStringLiteral("再次应用不覆盖最早的备份链"),
                           QStringLiteral("恢复"),
                           QStringLiteral("DeepSeek Harness：保留原有配置，只改密钥和地址"),
                           QStringLiteral("DeepSeek Harness：全新安装（没有配置文件）"),
                           QStringLiteral("自定义 API 地址"),
                           QStringLiteral("Gemini CLI"),
                           QStringLiteral("Grok Build"),
                           QStringLiteral("Qwen Code"),
                           QStringLiteral("MiniMax Code"),
                           QStringLiteral("新用户一键配置：每个默认密钥写进对应软件"),
                           QStringLiteral("注释终端环境变量"),
                           QStringLiteral("应用内网页登录"),
                       }));
    // Guards the mid call below, which needs at least the empty line and the summary.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{QString(), QStringLiteral("全部通过")}));
    EXPECT_EQ(status, 0);
    // Hidden entries are listed too, so dot-prefixed leftovers of the temporary homes cannot slip
    // past.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

} // namespace
