#include "engine/writer/ShellEnvHit.h"
#include "engine/writer/Writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"

namespace {

const QByteArray marker = QByteArrayLiteral("# [qorvex 工具箱已注释] ");

struct ShellRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the shell of a start-up file (bash or zsh, without its own start-up
// files) with a script and the file's path as $1.
ShellRun runShell(const QString &name, const QStringList &options, const QString &script,
                  const QString &file)
{
    const bool zsh = name.startsWith(QStringLiteral(".z"));
    QProcess shell;
    shell.setStandardInputFile(QProcess::nullDevice());
    QStringList arguments =
        zsh ? QStringList{QStringLiteral("-f")}
            : QStringList{QStringLiteral("--norc"), QStringLiteral("--noprofile")};
    arguments << options << QStringLiteral("-c") << script << QStringLiteral("sh") << file;
    shell.start(zsh ? QStringLiteral("zsh") : QStringLiteral("bash"), arguments);
    if (!shell.waitForFinished(60000))
        return {};
    return {shell.exitCode(), shell.readAllStandardOutput(), shell.readAllStandardError()};
}

bool parses(const QString &name, const QString &file)
{
    return runShell(name, {QStringLiteral("-n")}, QStringLiteral(". \"$1\""), file).exitCode == 0;
}

// Sources the file and reports what it left: the Claude Code variables
// unset, and KEPT and END as the lines after the export set them.
ShellRun source(const QString &name, const QString &file)
{
    return runShell(name, {},
                    QStringLiteral(". \"$1\"; printf '%s|%s|%s|%s' \"${ANTHROPIC_BASE_URL-unset}\" "
                                   "\"${ANTHROPIC_MODEL-unset}\" \"${KEPT-}\" \"${END-}\""),
                    file);
}

struct Case
{
    const char *what;
    const char *name;
    QByteArray before;
    QByteArray after;
    int count;
};

const Case cases[] = {
    {"if block", ".bashrc",
     "if [ -d \"$HOME\" ]; then\n  export ANTHROPIC_BASE_URL=https://corp.example\nfi\n"
     "KEPT=kept\nEND=end\n",
     "if [ -d \"$HOME\" ]; then\n: " + marker +
         "  export ANTHROPIC_BASE_URL=https://corp.example\nfi\nKEPT=kept\nEND=end\n",
     1},
    {"if block, zsh", ".zshrc",
     "if true\nthen\n\texport ANTHROPIC_MODEL=opus # old\n\n# note\nelse\n  :\nfi\nKEPT=kept\n"
     "END=end",
     "if true\nthen\n: " + marker +
         "\texport ANTHROPIC_MODEL=opus # old\n\n# note\nelse\n  :\nfi\nKEPT=kept\nEND=end",
     1},
    {"function body", ".bash_profile",
     "f() {\n  export ANTHROPIC_MODEL=opus\n  export ANTHROPIC_BASE_URL=https://x\n}\nf\n"
     "KEPT=kept\nEND=end\n",
     "f() {\n: " + marker + "  export ANTHROPIC_MODEL=opus\n" + marker +
         "  export ANTHROPIC_BASE_URL=https://x\n}\nf\nKEPT=kept\nEND=end\n",
     2},
    {"loop body closed on the export's line, zsh", ".zprofile",
     "for i in 1; do\n  export ANTHROPIC_MODEL=opus; done\nKEPT=kept\nEND=end\n",
     "for i in 1; do\n: " + marker + "  export ANTHROPIC_MODEL=opus;\n  done\nKEPT=kept\nEND=end\n",
     1},
    {"brace closed on the export's line, zsh", ".zshenv",
     "f() {\n  export ANTHROPIC_MODEL=opus }\nf\nKEPT=kept\nEND=end\n",
     "f() {\n: " + marker + "  export ANTHROPIC_MODEL=opus \n  }\nf\nKEPT=kept\nEND=end\n", 1},
    {"continued line", ".bashrc",
     "export ANTHROPIC_BASE_URL=https://x \\\n  && KEPT=kept\nEND=end\n",
     marker + "export ANTHROPIC_BASE_URL=https://x \\\n" + marker + "  &&\nKEPT=kept\nEND=end\n",
     1},
    {"continued value", ".zshrc",
     "export ANTHROPIC_BASE_URL=\\\nhttps://corp.example\nKEPT=kept\nEND=end\n",
     marker + "export ANTHROPIC_BASE_URL=\\\n" + marker +
         "https://corp.example\nKEPT=kept\nEND=end\n",
     1},
    {"quoted value over two lines", ".profile",
     "export ANTHROPIC_BASE_URL=\"https://x\n/v1\"; KEPT=kept\nEND=end\n",
     marker + "export ANTHROPIC_BASE_URL=\"https://x\n" + marker + "/v1\";\nKEPT=kept\nEND=end\n",
     1},
    {"joined by ;", ".bashrc",
     "export ANTHROPIC_MODEL=opus; export PATH=\"$HOME/.local/bin:$PATH\"; KEPT=kept\nEND=end\n",
     marker + "export ANTHROPIC_MODEL=opus;\nexport PATH=\"$HOME/.local/bin:$PATH\"; "
              "KEPT=kept\nEND=end\n",
     1},
    {"two exports joined, quotes holding separators", ".zshrc",
     "  export ANTHROPIC_MODEL='a;b&&c' && export ANTHROPIC_BASE_URL=\"x||y\" ;KEPT=kept\n"
     "END=end\n",
     marker + "  export ANTHROPIC_MODEL='a;b&&c' &&\n" + marker +
         "  export ANTHROPIC_BASE_URL=\"x||y\" ;\n  KEPT=kept\nEND=end\n",
     2},
    {"|| runs only when the export fails", ".bashrc",
     "export ANTHROPIC_MODEL=$(echo opus) || KEPT=wrong; KEPT=kept\n"
     "export ANTHROPIC_BASE_URL=x || { KEPT=wrong; }\nEND=end\n",
     marker + "export ANTHROPIC_MODEL=$(echo opus) || KEPT=wrong;\nKEPT=kept\n" + marker +
         "export ANTHROPIC_BASE_URL=x ||\n: ||\n{ KEPT=wrong; }\nEND=end\n",
     2},
    {"export after && on the line before", ".bashrc",
     "false &&\n  export ANTHROPIC_MODEL=opus\nKEPT=kept\nEND=end\n",
     "false &&\n: " + marker + "  export ANTHROPIC_MODEL=opus\nKEPT=kept\nEND=end\n", 1},
    {"case item", ".zshrc",
     "case x in\n  x)\n    export ANTHROPIC_MODEL=opus;;\nesac\nKEPT=kept\nEND=end\n",
     "case x in\n  x)\n" + marker +
         "    export ANTHROPIC_MODEL=opus\n    ;;\nesac\nKEPT=kept\n"
         "END=end\n",
     1},
    {"already fixed", ".bashrc",
     "if true; then\n: " + marker + "export ANTHROPIC_MODEL=opus\nfi\n" + marker +
         "export ANTHROPIC_BASE_URL=x \\\n" + marker + "  &&\nKEPT=kept\nEND=end\n",
     "if true; then\n: " + marker + "export ANTHROPIC_MODEL=opus\nfi\n" + marker +
         "export ANTHROPIC_BASE_URL=x \\\n" + marker + "  &&\nKEPT=kept\nEND=end\n",
     0},
    {"CRLF line ends", ".bashrc",
     "export ANTHROPIC_MODEL=opus && KEPT=kept # set\r\nEND=end # set\r\n",
     marker + "export ANTHROPIC_MODEL=opus &&\r\nKEPT=kept # set\r\nEND=end # set\r\n", 1},
};

// Each start-up file comes out readable by its own shell, with only the
// matched exports taken out: the commands around and after them still run.
TEST(ShellEnvFixTest, StartupFilesStayValidAndKeepRunning)
{
    for (const QString &shell : {QStringLiteral("bash"), QStringLiteral("zsh")})
        ASSERT_FALSE(QStandardPaths::findExecutable(shell).isEmpty()) << shell.toStdString();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString name = QString::fromLatin1(c.name);
        const QString file = home.write(name, c.before);
        ASSERT_TRUE(parses(name, file));
        Writer writer(home.path());

        EXPECT_EQ(writer.commentOutShellEnv(), c.count);
        EXPECT_EQ(TempHome::read(file).toStdString(), c.after.toStdString());
        EXPECT_TRUE(parses(name, file));
        const ShellRun run = source(name, file);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out.toStdString(), "unset|unset|kept|end");
        EXPECT_EQ(run.err.toStdString(), "");

        EXPECT_TRUE(writer.shellEnvHits().isEmpty());
        EXPECT_EQ(writer.commentOutShellEnv(), 0);
        EXPECT_EQ(TempHome::read(file).toStdString(), c.after.toStdString());
        const QStringList backups =
            QDir(home.path())
                .entryList({name + QStringLiteral(".bak.*")}, QDir::Files | QDir::Hidden);
        EXPECT_EQ(backups.size(), c.count > 0 ? 1 : 0);
    }
}

} // namespace

namespace {

// PATH set for one test and put back after it.
class PathOverride
{
public:
    explicit PathOverride(const QByteArray &path)
        : m_saved(qgetenv("PATH"))
    {
        qputenv("PATH", path);
    }
    ~PathOverride() { qputenv("PATH", m_saved); }
    Q_DISABLE_COPY_MOVE(PathOverride)

private:
    QByteArray m_saved;
};

// A folder holding a stand-in bash that refuses any text carrying the marker.
QString refusingBashIn(TempHome &home)
{
    const QString fake = home.write(QStringLiteral("bin/bash"),
                                    "#!/bin/sh\nfor f; do :; done\n! grep -q qorvex \"$f\"\n");
    QFile::setPermissions(fake,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return home.file(QStringLiteral("bin"));
}

// A file whose own shell reads the original and refuses the fixed text is
// left as it is, with its lines still listed; the other files are fixed.
TEST(ShellEnvFixTest, FileItsShellRefusesAfterTheFixStaysUnchanged)
{
    TempHome home;
    const QString bin = refusingBashIn(home);
    const QByteArray line = "export ANTHROPIC_MODEL=opus\n";
    const QString bashrc = home.write(QStringLiteral(".bashrc"), line);
    const QString zshrc = home.write(QStringLiteral(".zshrc"), line);
    Writer writer(home.path());
    {
        const PathOverride path(bin.toUtf8() + ':' + qgetenv("PATH"));
        EXPECT_EQ(writer.commentOutShellEnv(), 1);
    }
    EXPECT_EQ(TempHome::read(bashrc), line);
    EXPECT_TRUE(QDir(home.path())
                    .entryList({QStringLiteral(".bashrc.bak.*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
    EXPECT_EQ(TempHome::read(zshrc), marker + line);
    const auto hits = writer.shellEnvHits();
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].file, bashrc);

    // Where no shell can be asked, no file is written unchecked.
    {
        const PathOverride path(home.file(QStringLiteral("nowhere")).toUtf8());
        const Writer::ShellFix fix = writer.fixShellEnv();
        EXPECT_EQ(fix.count, 0);
        EXPECT_EQ(fix.unchanged, QStringList{bashrc});
    }
    EXPECT_EQ(TempHome::read(bashrc), line);
}

// A temporary folder that cannot be written does not stop the check: the
// copy goes to /tmp or beside the file, and the refused text is not written.
TEST(ShellEnvFixTest, CheckRunsWithoutAWritableTemporaryFolder)
{
    TempHome home;
    const QString bin = refusingBashIn(home);
    const QByteArray line = "export ANTHROPIC_MODEL=opus\n";
    const QString bashrc = home.write(QStringLiteral(".bashrc"), line);
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", home.file(QStringLiteral("missing/tmp")).toUtf8());
    const PathOverride path(bin.toUtf8() + ':' + qgetenv("PATH"));
    Writer writer(home.path());
    const Writer::ShellFix fix = writer.fixShellEnv();
    qputenv("TMPDIR", savedTmp);
    EXPECT_EQ(fix.count, 0);
    EXPECT_EQ(fix.unchanged, QStringList{bashrc});
    EXPECT_EQ(TempHome::read(bashrc), line);
}

// A start-up file linked to another one of the list is listed, fixed and
// backed up once, through the file the link leads to.
TEST(ShellEnvFixTest, LinkToAnotherStartupFileIsFixedOnce)
{
    TempHome home;
    const QByteArray text = "export ANTHROPIC_MODEL=opus\nalias ll='ls -l'\n";
    const QString bashrc = home.write(QStringLiteral(".bashrc"), text);
    const QString profile = home.file(QStringLiteral(".bash_profile"));
    ASSERT_TRUE(QFile::link(QStringLiteral(".bashrc"), profile));
    Writer writer(home.path());

    const auto hits = writer.shellEnvHits();
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].file, bashrc);
    EXPECT_EQ(writer.commentOutShellEnv(), 1);
    EXPECT_EQ(TempHome::read(bashrc), marker + text);
    EXPECT_TRUE(QFileInfo(profile).isSymLink());
    const QDir dir(home.path());
    const QStringList backups =
        dir.entryList({QStringLiteral(".bash*.bak.*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(backups[0].startsWith(QStringLiteral(".bashrc.bak.")));
    EXPECT_EQ(TempHome::read(home.file(backups[0])), text);
}

// An export that only goes on with another command's words cannot be taken
// out on its own: the file is left byte for byte and named.
TEST(ShellEnvFixTest, ExportInsideAnotherCommandLeavesTheFileUnchanged)
{
    TempHome home;
    const QByteArray text = "echo \\\nexport ANTHROPIC_MODEL=opus\n";
    const QString bashrc = home.write(QStringLiteral(".bashrc"), text);
    const QString zshrc = home.write(QStringLiteral(".zshrc"), "export ANTHROPIC_MODEL=opus\n");
    Writer writer(home.path());
    const Writer::ShellFix fix = writer.fixShellEnv();
    EXPECT_EQ(fix.count, 1);
    EXPECT_EQ(fix.unchanged, QStringList{bashrc});
    EXPECT_EQ(TempHome::read(bashrc), text);
    EXPECT_EQ(TempHome::read(zshrc), marker + "export ANTHROPIC_MODEL=opus\n");
    EXPECT_EQ(writer.shellEnvHits().size(), 1);
}

} // namespace
