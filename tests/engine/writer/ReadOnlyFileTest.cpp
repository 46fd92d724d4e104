// A tool file whose owner took its write permission away (chmod 444) is a
// file the user protects from tools: apply, restore and the shell fix refuse
// it with the platform's permission error before any file changes, for root
// too, whom the system would let write it.

#include <cerrno>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "engine/catalogue/Settings.h"
#include "engine/writer/FileError.h"
#include "engine/writer/ShellEnvHit.h"
#include "engine/writer/Writer.h"
#include "tests/engine/writer/AppliedFiles.h"
#include "tests/engine/writer/HomeSnapshot.h"
#include "tests/support/RealisticHome.h"
#include "tests/support/TempHome.h"

namespace {

const QString key = keyPrefix() + QString(40, u'k');
const QString otherKey = keyPrefix() + QString(40, u'o');
constexpr auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

enum class Operation
{
    apply,
    restore,
};

// One file of the tool in turn is made read-only, as the user has it or as
// an earlier apply left it, and an apply or the restore meets it.
TEST(ReadOnlyFile, ApplyAndRestoreRefuseBeforeAnyChange)
{
    for (const Tool tool : Tools::allCases) {
        for (const QString &relative : appliedFiles(tool, key)) {
            for (const Operation operation : {Operation::apply, Operation::restore}) {
                SCOPED_TRACE(Tools::rawValue(tool).toStdString() + ", " + relative.toStdString() +
                             (operation == Operation::apply ? ", apply" : ", restore"));
                TempHome home(TempHome::Medium::memory);
                RealisticHome::writeTo(home.path());
                Writer writer(home.path());
                // A file the realistic home holds meets the first apply.
                if (operation == Operation::restore || !RealisticHome::files().contains(relative))
                    writer.apply(tool, key, 1, {}, SITE());
                const QString path = home.file(relative);
                ASSERT_TRUE(QFile::setPermissions(path, readOnly));
                const HomeSnapshot before = snapshotOf(home.path(), writer.stateFile());
                const ApplyRecords records = writer.loadRecords();

                try {
                    if (operation == Operation::apply)
                        writer.apply(tool, otherKey, 2, {}, SITE());
                    else
                        writer.restore(tool);
                    ADD_FAILURE() << "the read-only file did not stop it";
                } catch (const FileError &error) {
                    EXPECT_TRUE(error.message().endsWith(qt_error_string(EACCES))) << error.what();
                    EXPECT_TRUE(error.message().contains(relative)) << error.what();
                }
                const HomeSnapshot after = snapshotOf(home.path(), writer.stateFile());
                EXPECT_TRUE(after == before) << differences(after, before);
                EXPECT_EQ(writer.loadRecords(), records);

                // Writable again, the restore goes through.
                QFile::setPermissions(path, readOnly | QFileDevice::WriteOwner);
                EXPECT_NO_THROW(writer.restore(tool));
                EXPECT_FALSE(writer.hasBackup(tool));
            }
        }
    }
}

// The shell fix checks every start-up file it would change before it backs
// up or changes any of them.
TEST(ReadOnlyFile, ShellFixRefusesBeforeAnyChange)
{
    TempHome home;
    Writer writer(home.path());
    const QByteArray line = "export ANTHROPIC_BASE_URL=https://elsewhere.example\n";
    const QString zshrc = home.write(QStringLiteral(".zshrc"), line);
    const QString bashrc = home.write(QStringLiteral(".bashrc"), line);
    ASSERT_TRUE(QFile::setPermissions(bashrc, readOnly));
    const HomeSnapshot before = snapshotOf(home.path(), writer.stateFile());

    try {
        writer.commentOutShellEnv();
        ADD_FAILURE() << "the read-only file did not stop the fix";
    } catch (const FileError &error) {
        EXPECT_TRUE(error.message().endsWith(qt_error_string(EACCES))) << error.what();
        EXPECT_TRUE(error.message().contains(QStringLiteral(".bashrc"))) << error.what();
    }
    EXPECT_TRUE(snapshotOf(home.path(), writer.stateFile()) == before);
    EXPECT_TRUE(QDir(home.path())
                    .entryList({QStringLiteral("*.bak.*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
    EXPECT_EQ(writer.shellEnvHits().size(), 2);
}

} // namespace
