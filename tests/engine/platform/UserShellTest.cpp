#include "engine/platform/UserShell.h"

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

// bash and zsh start as interactive login shells, others as login shells.
TEST(UserShell, LoginArguments)
{
    EXPECT_EQ(UserShell::loginArguments(QStringLiteral("/bin/bash")).join(u' '),
              QStringLiteral("-i -l"));
    EXPECT_EQ(UserShell::loginArguments(QStringLiteral("/usr/bin/zsh")).join(u' '),
              QStringLiteral("-i -l"));
    EXPECT_EQ(UserShell::loginArguments(QStringLiteral("/bin/sh")).join(u' '),
              QStringLiteral("-l"));
}

} // namespace
