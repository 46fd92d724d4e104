/*
 * Runs self-test groups in order against one shared SelfTestState, counting checks through a
 * SelfTestHarness, and offers small file helpers for fixtures. The no-argument run prints each
 * line to standard output and flushes it at once, so lines appear as they are produced.
 */
#include "devmodes/SelfTest.h"

#include <cstdio>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "devmodes/SelfTestGroups.h"
#include "devmodes/SelfTestHarness.h"
#include "devmodes/SelfTestState.h"

namespace SelfTest {

bool requested(const QProcessEnvironment &environment)
{
    const QString name = QStringLiteral("QORVEX_SELFTEST");
    // Any other value, "true" included, or an unset variable means no self-test.
    return environment.contains(name) && environment.value(name) == u"1";
}

QList<Group> groups()
{
    using namespace SelfTestGroups;
    return {versionUpdate, freshHome,    existingConfig, applyAll,    sealedDesktopKey, secondApply,
            restore,       deepseekKept, deepseekFresh,  customBase,  gemini,           grok,
            qwen,          minimax,      oneClickSetup,  shellEnvFix, webLogin};
}

int run(const QList<Group> &groups, const std::function<void(const QString &)> &print,
        const QString &tempFolder)
{
    SelfTestHarness harness(print);
    bool passed = false;
    {
        SelfTestState state(tempFolder);
        for (const Group &group : groups) {
            // A group that breaks unexpectedly costs one check, never the run.
            harness.guarded([&] { group(harness, state); });
        }
        harness.summary();
        // The result is taken before cleanup, so a failed removal does not change the exit status.
        passed = harness.failures() == 0;
        // The second home is removed only if a group filled in its path; the check keeps an empty
        // path from reaching removal.
        if (!state.home2.isEmpty())
            QDir(state.home2).removeRecursively();
        QDir(state.home).removeRecursively();
    }
    return passed ? 0 : 1;
}

int run()
{
    const auto print = [](const QString &line) {
        const QByteArray bytes = line.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        std::fflush(stdout);
    };
    return run(groups(), print, QDir::tempPath());
}

int perm(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    // Keeps the set-user-ID, set-group-ID and sticky bits along with rwx: a file with mode 0600
    // gives 0600 (384 in decimal).
    return static_cast<int>(info.st_mode & 07777);
}

void writeFixture(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(text.toUtf8());
    // Only commit replaces the target, so a failed write leaves any earlier fixture in place.
    file.commit();
}

void removeFile(const QString &path)
{
    QFile::remove(path);
}

} // namespace SelfTest
