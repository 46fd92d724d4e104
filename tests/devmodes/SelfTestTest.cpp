/*
 * Drives SelfTest::run with hand-built groups to check four things: how it counts failures, how it
 * sets its exit status, that it removes the temporary homes even after failures, and that it goes
 * on after a group throws. It also checks the perm and requested helpers. runGroups keeps each
 * printed line alongside the status, and leftHomes lists whatever home folders the run left in the
 * temporary folder.
 */
#include "devmodes/SelfTest.h"

#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "devmodes/SelfTestGroups.h"
#include "devmodes/SelfTestHarness.h"
#include "devmodes/SelfTestState.h"
#include "engine/writer/Writer.h"
#include "tests/support/TempHome.h"

namespace {

struct RunResult
{
    // Starts at -1 so a result that run never filled is told apart from 0 and 1.
    int status = -1;
    QStringList lines;
};

RunResult runGroups(const QList<SelfTest::Group> &groups, const QString &temp)
{
    RunResult run;
    run.status = SelfTest::run(
        groups, [&](const QString &line) { run.lines.append(line); }, temp);
    return run;
}

// Matches both home name patterns and includes hidden entries, so a left-over home of either kind
// shows up.
QStringList leftHomes(const QString &temp)
{
    return QDir(temp).entryList(
        {QStringLiteral("qorvex-selftest-*"), QStringLiteral("qorvex-auto-*")},
        QDir::AllEntries | QDir::Hidden);
}

// A group that leaves files in both homes and fails three checks.
void failingGroup(SelfTestHarness &t, SelfTestState &s)
{
    t.header(QStringLiteral("故障"));
    SelfTest::writeFixture(s.home + QStringLiteral("/.zshrc"), QStringLiteral("x\n"));
    // Creates the second home so that both homes hold files when the group ends, and the run still
    // has to remove them.
    s.makeSecondHome();
    SelfTest::writeFixture(s.home2 + QStringLiteral("/a/b.json"), QStringLiteral("{}"));
    t.check(true, QStringLiteral("one"));
    // Three failures here and none from the version-update group give the expected count of 3.
    t.check(false, QStringLiteral("two"));
    t.check(false, QStringLiteral("three"));
    t.check(false, QStringLiteral("four"));
}

// Failed checks give "失败 N 项" and status 1, and both homes are still removed.
TEST(SelfTestTest, FailingChecksGiveCountAndStatusOne)
{
    TempHome temp;
    const RunResult run = runGroups({SelfTestGroups::versionUpdate, failingGroup}, temp.path());
    EXPECT_EQ(run.status, 1);
    ASSERT_GE(run.lines.size(), 2);
    EXPECT_EQ(run.lines.mid(run.lines.size() - 2),
              (QStringList{QString(), QStringLiteral("失败 3 项")}));
    EXPECT_EQ(leftHomes(temp.path()), QStringList());
}

// A group that breaks outside a guarded call costs one check; the run goes on.
TEST(SelfTestTest, BrokenGroupDoesNotStopTheRun)
{
    TempHome temp;
    // Throws after its header and outside any guarded call; the run turns the exception text into
    // one FAIL line and still calls the next group.
    const auto broken = [](SelfTestHarness &t, SelfTestState &) {
        t.header(QStringLiteral("坏"));
        throw std::runtime_error("unexpected");
    };
    const auto after = [](SelfTestHarness &t, SelfTestState &) {
        t.check(true, QStringLiteral("after"));
    };
    const RunResult run = runGroups({broken, after}, temp.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.lines,
              (QStringList{QStringLiteral("== 坏"), QStringLiteral("  FAIL unexpected"),
                           QStringLiteral("  ok  after"), QString(), QStringLiteral("失败 1 项")}));
}

// Permissions are the POSIX bits; a missing file reads 0.
TEST(SelfTestTest, PermReadsModeBits)
{
    TempHome home;
    Writer writer(home.path());
    EXPECT_EQ(SelfTest::perm(home.file(QStringLiteral("missing"))), 0);
    writer.writeText(QStringLiteral("x"), home.file(QStringLiteral("a.toml")));
    // 384 is octal 0600, owner read and write only, which is the mode the writer leaves.
    EXPECT_EQ(SelfTest::perm(home.file(QStringLiteral("a.toml"))), 384);
    const QString plain = home.write(QStringLiteral("b.txt"), "x");
    // Owner read-write plus group and other read gives 0644.
    QFile::setPermissions(plain, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ReadGroup | QFileDevice::ReadOther);
    EXPECT_EQ(SelfTest::perm(plain), 0644);
}

// Only the exact value "1" asks for the self-test.
TEST(SelfTestTest, RequestedOnlyByExactlyOne)
{
    const struct
    {
        const char *value; // nothing: unset
        bool requested;
    } cases[] = {{"1", true},   {"true", false}, {"01", false},   {" 1", false},
                 {"1 ", false}, {"", false},     {nullptr, false}};
    for (const auto &c : cases) {
        QProcessEnvironment env;
        // A null value leaves the variable unset, and that must not count as a request either.
        if (c.value)
            env.insert(QStringLiteral("QORVEX_SELFTEST"), QString::fromUtf8(c.value));
        EXPECT_EQ(SelfTest::requested(env), c.requested) << (c.value ? c.value : "(unset)");
    }
}

} // namespace
