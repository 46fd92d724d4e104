#include "engine/writer/ShellEnvHit.h"
#include "engine/writer/Writer.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"

// Start-up files as people write them, judged by what sourcing them does:
// after the fix a clean shell that sources the file sets, prints and
// defines what it did before, except the Claude Code variables.

namespace {

bool isZsh(const QString &name)
{
    return name.startsWith(QStringLiteral(".z"));
}

// Runs the file's shell without its own start-up files, in an environment
// holding only HOME and PATH, with the file as $1; stdout and stderr as one.
QByteArray runShell(const QString &name, const QString &home, const QStringList &options,
                    const QString &script, const QString &file)
{
    QProcess shell;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    shell.setProcessEnvironment(environment);
    shell.setWorkingDirectory(home);
    shell.setStandardInputFile(QProcess::nullDevice());
    shell.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments =
        isZsh(name) ? QStringList{QStringLiteral("-f")}
                    : QStringList{QStringLiteral("--norc"), QStringLiteral("--noprofile")};
    arguments << options << QStringLiteral("-c") << script << QStringLiteral("sh") << file;
    shell.start(isZsh(name) ? QStringLiteral("zsh") : QStringLiteral("bash"), arguments);
    if (!shell.waitForFinished(60000))
        return "(no answer)";
    return shell.readAll() + "\nexit " + QByteArray::number(shell.exitCode());
}

// What sourcing the file does: what it prints, then the environment, the
// functions and the aliases it leaves; every line naming an ANTHROPIC_
// variable left out.
QByteArray effects(const QString &name, const QString &home, const QString &file)
{
    const QString functions =
        isZsh(name) ? QStringLiteral("functions") : QStringLiteral("declare -f");
    const QByteArray all = runShell(name, home, {},
                                    QStringLiteral(". \"$1\"; echo @@; env | sort; echo @@; ") +
                                        functions + QStringLiteral("; echo @@; alias"),
                                    file);
    QByteArrayList kept;
    for (const QByteArray &line : all.split('\n')) {
        if (!line.contains("ANTHROPIC_") && !line.startsWith("_=") && !line.startsWith("SHLVL="))
            kept.append(line);
    }
    return kept.join('\n');
}

// The shell's own check: its status and what it says.
QByteArray syntaxCheck(const QString &name, const QString &home, const QString &file)
{
    return runShell(name, home, {QStringLiteral("-n")}, QStringLiteral(". \"$1\""), file);
}

QByteArray claudeVariables(const QString &name, const QString &home, const QString &file)
{
    return runShell(name, home, {},
                    QStringLiteral(". \"$1\" >/dev/null 2>&1; env | grep -E "
                                   "'^ANTHROPIC_(BASE_URL|AUTH_TOKEN|API_KEY|MODEL)='"),
                    file);
}

struct Case
{
    const char *what;
    const char *name;
    QByteArray text;
    int count;
};

const Case cases[] = {
    {"export on the line after a continued &&", ".bashrc",
     "[ -r \"$HOME/.relay-key\" ] && \\\n"
     "  export ANTHROPIC_AUTH_TOKEN=\"$(cat \"$HOME/.relay-key\")\"\n"
     "export EDITOR=vim\n",
     1},
    {"the same inside if ... fi", ".bashrc",
     "if [ -d \"$HOME\" ]; then\n"
     "  [ -r \"$HOME/.relay-key\" ] && \\\n"
     "    export ANTHROPIC_AUTH_TOKEN=\"$(cat \"$HOME/.relay-key\")\"\n"
     "  export EDITOR=vim\n"
     "fi\n",
     1},
    {"export in the middle of an and-or list", ".zshrc",
     "command -v relay-helper >/dev/null 2>&1 &&\n"
     "export ANTHROPIC_BASE_URL=https://relay.example.com ||\n"
     "echo \"relay-helper is not installed\"\n",
     1},
    {"export that sets another variable too", ".bashrc",
     "export ANTHROPIC_BASE_URL=https://relay.example.com API_TIMEOUT_MS=600000\n", 1},
    {"continued export that puts ~/.local/bin on PATH", ".zshrc",
     "export ANTHROPIC_BASE_URL=https://relay.example.com \\\n"
     "       ANTHROPIC_AUTH_TOKEN=sk-ant-oat01-abcdefghijklmnop \\\n"
     "       PATH=\"$HOME/.local/bin:$PATH\"\n"
     "echo \"$PATH\"\n",
     1},
    {"export line in a here-document, with an apostrophe", ".bashrc",
     "cat > \"$HOME/.claude-notes\" <<'END'\n"
     "export ANTHROPIC_MODEL=claude-opus-4-1  -- Anthropic's largest\n"
     "END\n"
     "export PATH=\"$HOME/.local/bin:$PATH\"\n"
     "alias ll='ls -l'\n",
     1},
    {"here-documents: <<- with tabs, two on a line, quotes from earlier lines", ".zshrc",
     "cat <<-EOF; cat <<\"B\"\n"
     "\texport ANTHROPIC_MODEL=it's\n"
     "\tEOF\n"
     "export ANTHROPIC_BASE_URL=x'\n"
     "B\n"
     "note=\"one\n"
     "export ANTHROPIC_MODEL=two\" && echo \"$note\"\n"
     "alias ok='echo ok'\n",
     3},
    {"multi-line alias closed on an export line", ".bashrc",
     "alias relay-on='export ANTHROPIC_BASE_URL=https://relay.example.com\n"
     "export ANTHROPIC_AUTH_TOKEN=sk-ant-oat01-abcdefghijklmnop'\n"
     "export PATH=\"$HOME/.local/bin:$PATH\"   # the user's own scripts\n",
     1},
    {"a GBK comment", ".zshrc",
     "# \xd6\xd0\xd7\xaa\xb7\xfe\xce\xf1 relay\n"
     "export ANTHROPIC_BASE_URL=https://relay.example.com  # \xb4\xfa\xc0\xed\n"
     "export LANG=zh_CN.GBK\n",
     1},
    {"Debian's .bashrc with the exports at its end", ".bashrc",
     "# ~/.bashrc: executed by bash(1) for non-login shells.\n"
     "case $- in\n    *i*) ;;\n      *) return;;\nesac\n"
     "HISTCONTROL=ignoreboth\nshopt -s histappend\nHISTSIZE=1000\n"
     "if [ -x /usr/bin/dircolors ]; then\n"
     "    test -r ~/.dircolors && eval \"$(dircolors -b ~/.dircolors)\" || "
     "eval \"$(dircolors -b)\"\n"
     "    alias ls='ls --color=auto'\nfi\n"
     "if ! shopt -oq posix; then\n"
     "  if [ -f /usr/share/bash-completion/bash_completion ]; then\n"
     "    . /usr/share/bash-completion/bash_completion\n"
     "  fi\nfi\n"
     "export ANTHROPIC_BASE_URL=\"https://relay.example.com\"\n"
     "export ANTHROPIC_AUTH_TOKEN=\"sk-ant-oat01-abcdefghijklmnop\"\n",
     2},
    {"a relay switcher in a function, zsh", ".zshrc",
     "relay() {\n"
     "  case \"$1\" in\n"
     "    on) export ANTHROPIC_BASE_URL=https://relay.example.com ;;\n"
     "    off) unset ANTHROPIC_BASE_URL ;;\n"
     "  esac\n"
     "}\n"
     "[[ -f ~/.relay-on ]] && export ANTHROPIC_MODEL=opus || true\n"
     "export ANTHROPIC_MODEL=claude-sonnet-4-5 && print -r -- model set\n"
     "typeset -U path\n",
     1},
};

// Each fixed file does what its original did minus the Claude Code
// variables, reads clean with its own shell, and a second fix writes nothing.
TEST(ShellFixEffectTest, FixedFilesDoWhatTheOriginalsDid)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString name = QString::fromLatin1(c.name);
        const QString file = home.write(name, c.text);
        const QByteArray before = effects(name, home.path(), file);
        EXPECT_EQ(syntaxCheck(name, home.path(), file), "\nexit 0");
        Writer writer(home.path());

        EXPECT_EQ(writer.commentOutShellEnv(), c.count);
        const QByteArray fixed = TempHome::read(file);
        EXPECT_NE(fixed, c.text);
        EXPECT_EQ(effects(name, home.path(), file).toStdString(), before.toStdString());
        EXPECT_EQ(claudeVariables(name, home.path(), file), "\nexit 1");
        EXPECT_EQ(syntaxCheck(name, home.path(), file), "\nexit 0");

        EXPECT_TRUE(writer.shellEnvHits().isEmpty());
        EXPECT_EQ(writer.commentOutShellEnv(), 0);
        EXPECT_EQ(TempHome::read(file), fixed);
        const QStringList backups =
            QDir(home.path())
                .entryList({name + QStringLiteral(".bak.*")}, QDir::Files | QDir::Hidden);
        EXPECT_EQ(backups.size(), 1);
        for (const QString &backup : backups)
            EXPECT_EQ(TempHome::read(home.file(backup)), c.text);
    }
}

// Lines the fix does not take out stay byte for byte in a file that is not
// UTF-8, and its hit shows what can be read.
TEST(ShellFixEffectTest, FileInAnotherEncodingIsFixedAsBytes)
{
    TempHome home;
    const QByteArray comment = "# \xd6\xd0\xce\xc4\n";
    const QString zshrc =
        home.write(QStringLiteral(".zshrc"), comment + "export ANTHROPIC_MODEL=opus # \xb0\xa1\n");
    Writer writer(home.path());
    const auto hits = writer.shellEnvHits();
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].line, 2);
    EXPECT_TRUE(hits[0].text.startsWith(QStringLiteral("export ANTHROPIC_MODEL=opus # ")));

    EXPECT_EQ(writer.commentOutShellEnv(), 1);
    EXPECT_EQ(TempHome::read(zshrc), comment + QStringLiteral("# [qorvex 工具箱已注释] ").toUtf8() +
                                         "export ANTHROPIC_MODEL=opus # \xb0\xa1\n");
}

} // namespace
