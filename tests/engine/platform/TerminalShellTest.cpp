#include "engine/platform/TerminalShell.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"

namespace {

// The system's list of login shells: paths only, comments and blank lines
// left out; a missing list stands for sh and csh.
TEST(TerminalShell, ListedShells)
{
    TempHome folder;
    const QString file =
        folder.write(QStringLiteral("shells"), "# /etc/shells: valid login shells\n/bin/sh\n\n"
                                               "  /usr/bin/fish \n/bin/bash\n");
    EXPECT_EQ(TerminalShell::listed(file),
              (QStringList{QStringLiteral("/bin/sh"), QStringLiteral("/usr/bin/fish"),
                           QStringLiteral("/bin/bash")}));
    EXPECT_EQ(TerminalShell::listed(folder.file(QStringLiteral("none"))),
              (QStringList{QStringLiteral("/bin/sh"), QStringLiteral("/bin/csh")}));
}

// The account's shell of any family wins, then $SHELL, each only when the
// system lists it and it can be run; else bash.
TEST(TerminalShell, ChoiceOfTheShell)
{
    TempHome bin;
    const QString fish = bin.write(QStringLiteral("fish"), "#!/bin/sh\n");
    QFile::setPermissions(fish, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString notExecutable = bin.write(QStringLiteral("zsh"), "#!/bin/sh\n");
    const QString bash = QStringLiteral("/bin/bash");
    const QString sh = QStringLiteral("/bin/sh");
    const QString nologin = QStringLiteral("/usr/sbin/nologin");
    const QStringList listed = {sh, bash, fish, notExecutable};
    struct Case
    {
        std::optional<QString> account;
        QString environment;
        QString chosen;
    };
    const Case cases[] = {
        {fish, bash, fish},
        {sh, fish, sh},
        {nologin, fish, fish},
        {std::nullopt, fish, fish},
        {notExecutable, sh, sh},
        {QStringLiteral("/usr/bin/tcsh"), {}, bash},
        {QStringLiteral("fish"), QStringLiteral("sh"), bash},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.account.value_or(QStringLiteral("-")).toStdString() + " / " +
                     c.environment.toStdString());
        EXPECT_EQ(TerminalShell::choose(c.account, c.environment, listed), c.chosen);
    }
}

} // namespace
