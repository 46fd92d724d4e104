#include "engine/platform/EnvironmentReader.h"

#include <functional>
#include <memory>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest.h>

#include "engine/platform/AppControl.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TempHome.h"

namespace {

using namespace std::chrono_literals;

void makeExecutable(const QString &path)
{
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Whether the process has ended (gone, or a zombie waiting to be collected).
bool ended(const QByteArray &pid)
{
    const QByteArray fields =
        TempHome::read(QStringLiteral("/proc/") + QString::fromUtf8(pid) + QStringLiteral("/stat"));
    return fields.isEmpty() || fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
}

// Homes set up as Linux users set them up; HOME points at the home while a
// test runs, and the session carries a stale overriding variable.
class ShellHomes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        qputenv("ANTHROPIC_BASE_URL", "https://stale.example");
    }
    void TearDown() override
    {
        qputenv("HOME", m_home);
        qunsetenv("ANTHROPIC_BASE_URL");
        qunsetenv("ENV");
    }

    static bool present(const QString &shell) { return QFileInfo(shell).isExecutable(); }

    // Runs one reading to its end on a local event loop.
    static ShellReading read(const QString &shell, std::chrono::milliseconds limit = 30s)
    {
        EnvironmentReader reader;
        ShellReading result;
        QEventLoop loop;
        QObject::connect(&reader, &EnvironmentReader::finished, &loop,
                         [&](const ShellReading &reading) {
                             result = reading;
                             loop.quit();
                         });
        reader.start(shell, names, limit);
        QTimer::singleShot(60s, &loop, &QEventLoop::quit);
        loop.exec();
        return result;
    }

    QString command(const QString &relative)
    {
        const QString path = home.write(relative, "#!/bin/sh\n");
        makeExecutable(path);
        return path;
    }

    inline static const QStringList names = {QStringLiteral("claude"), QStringLiteral("gemini"),
                                             QStringLiteral("qwen"), QStringLiteral("grok")};
    const QString nvmBin = QStringLiteral(".nvm/versions/node/v22.11.0/bin");
    TempHome home;

private:
    QByteArray m_home;
};

// Each shell is started as a terminal starts it and reads its own start-up
// files: bash its .bashrc (after Debian's guard, and not .bash_profile, which
// a login shell would read instead), zsh .zshrc, fish config.fish, tcsh
// .tcshrc, dash the file $ENV names. The search path they set, an alias to
// Claude Code's local install and a function for Gemini count; greetings (one
// an absolute path), a prompt for input, the session's stale overriding
// variable and the reading shell's own variables do not. The files are read
// once.
TEST_F(ShellHomes, EachShellReadsItsOwnStartupFiles)
{
    const QString claude = command(QStringLiteral(".claude/local/claude"));
    const QString gemini = command(QStringLiteral("gems/gemini"));
    const QString qwen = command(nvmBin + QStringLiteral("/qwen"));
    const QByteArray greeting = "echo 'Welcome!'\necho /usr/games/fortune\nprintf 'no newline'\n"
                                "read -r answer\necho x >> \"$HOME/starts\"\n";
    const QByteArray posix = greeting + "export PATH=\"$HOME/" + nvmBin.toUtf8() +
                             ":$PATH\"\nexport ANTHROPIC_MODEL=from-startup-files\n"
                             "alias claude=\"$HOME/.claude/local/claude\"\n"
                             "gemini() { \"$HOME/gems/gemini\" \"$@\"; }\n";
    struct Case
    {
        QString shell;
        QString file;
        QByteArray text;
        // dash cannot print a function.
        bool functions = true;
    };
    const Case cases[] = {
        {QStringLiteral("/bin/bash"), QStringLiteral(".bashrc"),
         "case $- in\n    *i*) ;;\n      *) return;;\nesac\n" + posix},
        {QStringLiteral("/bin/zsh"), QStringLiteral(".zshrc"), posix},
        {QStringLiteral("/bin/dash"), QStringLiteral(".shrc"), posix, false},
        {QStringLiteral("/usr/bin/fish"), QStringLiteral(".config/fish/config.fish"),
         greeting + "if status is-interactive\n  set -gx PATH $HOME/" + nvmBin.toUtf8() +
             " $PATH\nend\nset -gx ANTHROPIC_MODEL from-startup-files\n"
             "alias claude=\"$HOME/.claude/local/claude\"\n"
             "function gemini; ~/gems/gemini $argv; end\n"},
        {QStringLiteral("/usr/bin/tcsh"), QStringLiteral(".tcshrc"),
         "echo Welcome\necho x >> ~/starts\nsetenv PATH ~/" + nvmBin.toUtf8() +
             ":$PATH\nsetenv ANTHROPIC_MODEL from-startup-files\n"
             "alias claude ~/.claude/local/claude\nalias gemini ~/gems/gemini\n"},
    };
    // What a login shell would read instead.
    home.write(QStringLiteral(".bash_profile"), "export EDITOR=vim\n");
    home.write(QStringLiteral(".zprofile"), "export EDITOR=vim\n");
    home.write(QStringLiteral(".profile"), "export EDITOR=vim\n");
    qputenv("ENV", home.file(QStringLiteral(".shrc")).toUtf8());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shell.toStdString());
        if (!present(c.shell))
            continue;
        QFile::remove(home.file(QStringLiteral("starts")));
        const QString file = home.write(c.file, c.text);
        const auto remove = qScopeGuard([&] { QFile::remove(file); });

        const ShellReading reading = read(c.shell);
        ASSERT_EQ(reading.outcome, ShellReading::Outcome::read);
        const QProcessEnvironment &environment = reading.environment;
        EXPECT_TRUE(environment.value(QStringLiteral("PATH")).startsWith(home.file(nvmBin) + u':'))
            << environment.value(QStringLiteral("PATH")).toStdString();
        EXPECT_EQ(environment.value(QStringLiteral("ANTHROPIC_MODEL")),
                  QStringLiteral("from-startup-files"));
        EXPECT_EQ(environment.value(QStringLiteral("HOME")), home.path());
        for (const char *absent : {"ANTHROPIC_BASE_URL", "EDITOR", "_", "PWD", "SHLVL"})
            EXPECT_FALSE(environment.contains(QString::fromLatin1(absent))) << absent;
        EXPECT_EQ(TempHome::read(home.file(QStringLiteral("starts"))), "x\n");

        EXPECT_EQ(AppControl::cliPath(QStringLiteral("claude"), reading), claude);
        EXPECT_EQ(AppControl::cliPath(QStringLiteral("gemini"), reading),
                  c.functions ? std::optional(gemini) : std::nullopt);
        EXPECT_EQ(AppControl::cliPath(QStringLiteral("qwen"), reading), qwen);
        EXPECT_EQ(AppControl::cliPath(QStringLiteral("grok"), reading), std::nullopt);
    }
}

// A start-up file that never finishes, or prints without end, holds the
// reading only until its limits; the shell and what it started are ended,
// and the session's environment stands in. A shell that ends without
// answering (an `exec` at the end of .bashrc) and one whose language is not
// known give no reading either.
TEST_F(ShellHomes, ReadingsThatGiveNoAnswer)
{
    struct Case
    {
        QString shell;
        QByteArray bashrc;
        ShellReading::Outcome outcome;
    };
    const Case cases[] = {
        {QStringLiteral("/bin/bash"), "sleep 300 & echo $! > \"$HOME/child\"; wait\n",
         ShellReading::Outcome::timedOut},
        {QStringLiteral("/bin/bash"), "yes\n", ShellReading::Outcome::failed},
        {QStringLiteral("/bin/bash"), "exec sh -c 'exit 0'\n", ShellReading::Outcome::failed},
        {QStringLiteral("/usr/bin/tmux"), {}, ShellReading::Outcome::failed},
    };
    const QProcessEnvironment session = ShellReading::sessionEnvironment();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bashrc.constData());
        QFile::remove(home.file(QStringLiteral("child")));
        home.write(QStringLiteral(".bashrc"), "export FROM_BASHRC=1\n" + c.bashrc);
        QElapsedTimer timer;
        timer.start();
        const ShellReading reading = read(c.shell, 800ms);
        // Far below the stall, with room for a loaded machine.
        EXPECT_LT(timer.elapsed(), 20000);
        EXPECT_EQ(reading.outcome, c.outcome);
        EXPECT_EQ(reading.limit, 800ms);
        EXPECT_EQ(reading.environment, session);
        EXPECT_TRUE(reading.programs.isEmpty());
        const QByteArray child = TempHome::read(home.file(QStringLiteral("child"))).trimmed();
        if (!child.isEmpty()) {
            EXPECT_TRUE(waitUntil([&] { return ended(child); }));
        }
    }
}

// A reader that goes while its shell still runs (the application quits)
// returns at once and ends the shell's whole process group.
TEST_F(ShellHomes, GoingAwayEndsTheShell)
{
    home.write(QStringLiteral(".bashrc"), "sleep 300 & echo $! > \"$HOME/child\"; wait\n");
    auto reader = std::make_unique<EnvironmentReader>();
    bool finished = false;
    QObject::connect(reader.get(), &EnvironmentReader::finished, [&] { finished = true; });
    reader->start(QStringLiteral("/bin/bash"), names);
    const QString childFile = home.file(QStringLiteral("child"));
    ASSERT_TRUE(waitUntil([&] { return !TempHome::read(childFile).trimmed().isEmpty(); }, 20s));
    const QByteArray child = TempHome::read(childFile).trimmed();
    EXPECT_TRUE(reader->running());
    QElapsedTimer timer;
    timer.start();
    reader.reset();
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(waitUntil([&] { return ended(child); }));
}

} // namespace
