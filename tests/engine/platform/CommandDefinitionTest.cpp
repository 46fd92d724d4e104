/*
 * Checks CommandDefinition's two parsers against definitions as shells print them. ofAlias takes a
 * name, the printed alias and a home directory; ofFunction takes a printed function and the home.
 * Each should answer with the absolute program the definition runs, or with nothing. Every case
 * expands "~", $HOME and ${HOME} against one fixed home and runs in a loop under a trace of its
 * printed text.
 */
#include "engine/platform/CommandDefinition.h"

#include <gtest/gtest.h>

namespace {

// The directory that "~", $HOME and ${HOME} expand to in every case; the expected paths below are
// built on it.
const QString home = QStringLiteral("/home/ann");

// Aliases as bash, zsh, dash and csh print them: a value whose first word is
// an absolute program, after "~" or $HOME, counts; anything else does not.
TEST(CommandDefinition, Aliases)
{
    struct Case
    {
        QString name;
        QString printed;
        // Empty where no program should be found: a plain command such as "ls -l", an unknown
        // variable, a leading assignment, another alias's name or no text at all.
        std::optional<QString> program;
    };
    const Case cases[] = {
        {QStringLiteral("claude"),
         QStringLiteral("alias claude='/home/ann/.claude/local/claude'\n"),
         QStringLiteral("/home/ann/.claude/local/claude")},
        {QStringLiteral("claude"), QStringLiteral("claude=/home/ann/.claude/local/claude\n"),
         QStringLiteral("/home/ann/.claude/local/claude")},
        {QStringLiteral("q"), QStringLiteral("alias q='$HOME/bin/q --yolo'"),
         QStringLiteral("/home/ann/bin/q")},
        {QStringLiteral("q"), QStringLiteral("q='~/bin/q'"), QStringLiteral("/home/ann/bin/q")},
        {QStringLiteral("q"), QStringLiteral("alias q='\"/opt/my tools/q\" \"$@\"'"),
         QStringLiteral("/opt/my tools/q")},
        {QStringLiteral("q"), QStringLiteral("alias q='${HOME}/bin/q'"),
         QStringLiteral("/home/ann/bin/q")},
        // csh prints the bare value.
        {QStringLiteral("q"), QStringLiteral("/home/ann/bin/q\n"),
         QStringLiteral("/home/ann/bin/q")},
        {QStringLiteral("ll"), QStringLiteral("alias ll='ls -l'"), std::nullopt},
        {QStringLiteral("q"), QStringLiteral("alias q='$NVM_BIN/q'"), std::nullopt},
        {QStringLiteral("q"), QStringLiteral("alias q='$HOMEBREW/q'"), std::nullopt},
        {QStringLiteral("q"), QStringLiteral("alias q='FOO=1 /bin/q'"), std::nullopt},
        {QStringLiteral("q"), QStringLiteral("alias other='/bin/q'"), std::nullopt},
        {QStringLiteral("q"), QString(), std::nullopt},
    };
    for (const Case &c : cases) {
        // Tags any failure with the printed text, since many cases share the name "q".
        SCOPED_TRACE(c.printed.toStdString());
        // Comparing optionals checks both that an answer exists and that its path matches, so a
        // nullopt case passes only when ofAlias gives nothing.
        EXPECT_EQ(CommandDefinition::ofAlias(c.name, c.printed, home), c.program);
    }
}

// Functions as bash, zsh and fish print them (fish's aliases are functions):
// one line that runs an absolute program counts as that program.
TEST(CommandDefinition, Functions)
{
    struct Case
    {
        QString printed;
        // Empty for bodies of more than one line, or whose first word is a bare command or a path
        // under an unknown variable.
        std::optional<QString> program;
    };
    const Case cases[] = {
        {QStringLiteral("gem () \n{ \n    \"$HOME/bin/gem\" \"$@\"\n}\n"),
         QStringLiteral("/home/ann/bin/gem")},
        {QStringLiteral("gem () {\n\t\"$HOME/bin/gem\" \"$@\"\n}\n"),
         QStringLiteral("/home/ann/bin/gem")},
        {QStringLiteral("gem () {\n\tcommand /opt/gem/bin/gem \"$@\"\n}\n"),
         QStringLiteral("/opt/gem/bin/gem")},
        {QStringLiteral("# Defined via `source`\nfunction claude --wraps=/home/ann/c "
                        "--description 'alias claude=/home/ann/c'\n  /home/ann/c $argv\n"
                        "        \nend\n"),
         QStringLiteral("/home/ann/c")},
        {QStringLiteral("function gem\n ~/bin/gem $argv; \nend\n"),
         QStringLiteral("/home/ann/bin/gem")},
        {QStringLiteral("function q\n    /opt/my\\ tools/q $argv\nend\n"),
         QStringLiteral("/opt/my tools/q")},
        // More than one line, or no absolute program: not an answer.
        {QStringLiteral("nvm () {\n\tunset -f nvm\n\t\\. \"$NVM_DIR/nvm.sh\"\n\tnvm \"$@\"\n}\n"),
         std::nullopt},
        {QStringLiteral("q () {\n\tnpx q \"$@\"\n}\n"), std::nullopt},
        {QStringLiteral("q () {\n\t$Q_HOME/q \"$@\"\n}\n"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.printed.toStdString());
        // No name is passed here, so the printed text alone must yield the program.
        EXPECT_EQ(CommandDefinition::ofFunction(c.printed, home), c.program);
    }
}

} // namespace
