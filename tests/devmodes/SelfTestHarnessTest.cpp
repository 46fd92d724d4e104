#include "devmodes/SelfTestHarness.h"

#include <stdexcept>

#include <QStringList>

#include <gtest/gtest.h>

#include "engine/writer/FileError.h"

namespace {

class SelfTestHarnessTest : public ::testing::Test
{
protected:
    QStringList lines;
    SelfTestHarness harness{[this](const QString &line) { lines.append(line); }};
};

// Check lines carry their exact prefixes and only failures count.
TEST_F(SelfTestHarnessTest, PrintsChecksAndCountsFailures)
{
    harness.header(QStringLiteral("版本更新"));
    harness.check(true, QStringLiteral("同版本不提醒"));
    harness.check(false, QStringLiteral("跨月比较"));
    harness.summary();
    EXPECT_EQ(
        lines,
        (QStringList{QStringLiteral("== 版本更新"), QStringLiteral("  ok  同版本不提醒"),
                     QStringLiteral("  FAIL 跨月比较"), QString(), QStringLiteral("失败 1 项")}));
    EXPECT_EQ(harness.failures(), 1);
}

// A clean run ends with an empty line and the pass summary.
TEST_F(SelfTestHarnessTest, CleanSummary)
{
    harness.check(true, QStringLiteral("x"));
    harness.summary();
    EXPECT_EQ(lines.mid(1), (QStringList{QString(), QStringLiteral("全部通过")}));
}

// A guarded call that throws becomes one failed check named by lead-in and
// error text; a silent one is ignored; both let the run go on.
TEST_F(SelfTestHarnessTest, GuardedAndSilentCalls)
{
    EXPECT_FALSE(harness.guarded([] { throw FileError(QStringLiteral("无法写入 a.json")); },
                                 QStringLiteral("应用时出错：")));
    EXPECT_FALSE(harness.guarded([] { throw std::runtime_error("boom"); }));
    EXPECT_FALSE(SelfTestHarness::silent([] { throw FileError(QStringLiteral("ignored")); }));
    EXPECT_TRUE(harness.guarded([] {}));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("  FAIL 应用时出错：无法写入 a.json"),
                                  QStringLiteral("  FAIL boom")}));
    EXPECT_EQ(harness.failures(), 2);
}

} // namespace
