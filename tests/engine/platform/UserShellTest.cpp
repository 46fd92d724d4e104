#include "engine/platform/UserShell.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"

namespace {

// The account's shell wins over $SHELL, and either counts only when it is
// an executable Bourne-family shell; with neither, zsh where present.
TEST(UserShell, ChoiceOfTheShell)
{
    TempHome bin;
    const QString notExecutable = bin.write(QStringLiteral("bash"), "#!/bin/sh\n");
    const QString bash = QStringLiteral("/bin/bash");
    const QString sh = QStringLiteral("/bin/sh");
    const QString fallback = QFileInfo(QStringLiteral("/bin/zsh")).isExecutable()
                                 ? QStringLiteral("/bin/zsh")
                                 : QStringLiteral("/bin/sh");
    struct Case
    {
        std::optional<QString> account;
        QString environment;
        QString chosen;
    };
    const Case cases[] = {
        {bash, sh, bash},
        {sh, bash, sh},
        {QStringLiteral("/usr/sbin/nologin"), bash, bash},
        {QStringLiteral("/bin/false"), {}, fallback},
        {std::nullopt, bash, bash},
        {QStringLiteral("bash"), QStringLiteral("sh"), fallback},
        {notExecutable, {}, fallback},
        {QStringLiteral("/nowhere/zsh"), sh, sh},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.account.value_or(QStringLiteral("-")).toStdString() + " / " +
                     c.environment.toStdString());
        EXPECT_EQ(UserShell::choose(c.account, c.environment), c.chosen);
    }
}

// $SHELL counts only when /etc/shells lists it, itself or through the file
// a link leads to: an account shell that cannot be used and a link named
// bash to some other program leave the fallback. The user's own shell, of
// whatever family, is the account's when listed or known, then a listed
// $SHELL.
TEST(UserShell, ListedShells)
{
    TempHome bin;
    const QString fakeBash = bin.file(QStringLiteral("bash"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/env"), fakeBash));
    const QString realBash = bin.file(QStringLiteral("mybash"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/bin/bash"), realBash));
    const QString fish = QStringLiteral("/usr/bin/fish");
    const QStringList listed = {QStringLiteral("/bin/sh"), QStringLiteral("/bin/bash"), fish};
    const QString fallback = QFileInfo(QStringLiteral("/bin/zsh")).isExecutable()
                                 ? QStringLiteral("/bin/zsh")
                                 : QStringLiteral("/bin/sh");
    const QString nologin = QStringLiteral("/usr/sbin/nologin");

    EXPECT_TRUE(UserShell::listed(realBash, listed));
    EXPECT_FALSE(UserShell::listed(fakeBash, listed));
    EXPECT_FALSE(UserShell::listed(nologin, listed));
    EXPECT_EQ(UserShell::choose(nologin, fakeBash, listed), fallback);
    EXPECT_EQ(UserShell::choose(nologin, QStringLiteral("/bin/bash"), listed),
              QStringLiteral("/bin/bash"));
    EXPECT_EQ(UserShell::choose(nologin, QStringLiteral("/bin/bash"), {}), fallback);
    EXPECT_EQ(UserShell::own(nologin, fakeBash, listed), fallback);
    if (QFileInfo(fish).isExecutable()) {
        EXPECT_EQ(UserShell::own(fish, QStringLiteral("/bin/bash"), listed), fish);
        EXPECT_EQ(UserShell::own(fish, QStringLiteral("/bin/bash"), {}), fish);
        EXPECT_EQ(UserShell::own(nologin, fish, listed), fish);
        EXPECT_EQ(UserShell::own(nologin, fish, {}), fallback);
        // Scripts still go to a shell of the Bourne family.
        EXPECT_EQ(UserShell::choose(fish, QStringLiteral("/bin/bash"), listed),
                  QStringLiteral("/bin/bash"));
    }
    EXPECT_EQ(UserShell::familyOf(QStringLiteral("/usr/bin/zsh")), UserShell::Family::bourne);
    EXPECT_EQ(UserShell::familyOf(fish), UserShell::Family::fish);
    EXPECT_EQ(UserShell::familyOf(QStringLiteral("/bin/tcsh")), UserShell::Family::csh);
    EXPECT_EQ(UserShell::familyOf(QStringLiteral("/usr/bin/tmux")), UserShell::Family::unknown);
}

} // namespace
