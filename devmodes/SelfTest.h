#pragma once

#include <functional>

#include <QList>
#include <QProcessEnvironment>
#include <QString>

class SelfTestHarness;
struct SelfTestState;

// The built-in self-test of the configuration writers and helpers: seventeen
// groups of checks over fixture files in temporary homes, reported on
// standard output. Needs neither a network nor a window system.
namespace SelfTest {

using Group = std::function<void(SelfTestHarness &, SelfTestState &)>;

// Whether the environment asks for the self-test: QORVEX_SELFTEST exactly "1".
bool requested(const QProcessEnvironment &environment);

// The seventeen groups, in the order they must run: later groups rely on the
// files and apply records the earlier ones leave.
QList<Group> groups();

// Runs the groups over fresh homes below the temporary folder, prints the
// summary, removes both homes and returns the exit status (1 on any failure).
int run(const QList<Group> &groups, const std::function<void(const QString &)> &print,
        const QString &tempFolder);
// The whole self-test on standard output.
int run();

// The POSIX permission bits of a file; 0 when it cannot be read.
int perm(const QString &path);

// Creates the file's folder and writes the text atomically as UTF-8;
// failures are ignored (a missing fixture shows up as failed checks).
void writeFixture(const QString &path, const QString &text);
void removeFile(const QString &path);

} // namespace SelfTest
