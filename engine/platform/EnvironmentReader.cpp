#include "engine/platform/EnvironmentReader.h"

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include "engine/platform/CommandDefinition.h"
#include "engine/platform/UserShell.h"

namespace {

// A start-up file that prints without end is cut off.
constexpr qsizetype outputLimit = 1 << 20;

// The commands the shell runs after its start-up, in its own language: the
// environment between markers, then for every name what `alias` prints and
// what the shell prints for a function of that name, each followed by a
// marker. The random marker keeps a greeting from passing for an answer; the
// first line feed ends a greeting that did not end its line.
QByteArray probe(UserShell::Family family, const QByteArray &marker, const QString &env,
                 const QStringList &names)
{
    const QByteArray mark = "printf '%s\\n' " + marker;
    QByteArray text = "printf '\\n%s\\n' " + marker + "; '" + env.toLocal8Bit() +
                      "' -0; printf '\\n%s\\n' " + marker;
    for (const QString &name : names) {
        const QByteArray word = name.toUtf8();
        switch (family) {
        case UserShell::Family::bourne:
            text += "; alias " + word + "; " + mark + "; typeset -f " + word + "; " + mark;
            break;
        case UserShell::Family::fish:
            text += "; " + mark + "; functions " + word + "; " + mark;
            break;
        case UserShell::Family::csh:
        case UserShell::Family::unknown:
            text += "; alias " + word + "; " + mark + "; " + mark;
            break;
        }
    }
    return text;
}

// The parts of the shell's answer: the environment, then the texts between
// the markers; nothing when the answer is not complete.
std::optional<ShellReading> parse(const QByteArray &output, const QByteArray &marker,
                                  const QStringList &names)
{
    const QByteArray line = '\n' + marker + '\n';
    const qsizetype start = output.indexOf(line);
    if (start < 0)
        return std::nullopt;
    const qsizetype envStart = start + line.size();
    const qsizetype envEnd = output.indexOf(line, envStart);
    if (envEnd < 0)
        return std::nullopt;

    ShellReading reading;
    reading.environment = QProcessEnvironment();
    for (const QByteArray &entry : output.mid(envStart, envEnd - envStart).split('\0')) {
        const qsizetype equals = entry.indexOf('=');
        if (equals > 0)
            reading.environment.insert(QString::fromLocal8Bit(entry.left(equals)),
                                       QString::fromLocal8Bit(entry.mid(equals + 1)));
    }
    // The reading shell's own bookkeeping, not the terminal's.
    for (const char *own : {"_", "PWD", "OLDPWD", "SHLVL"})
        reading.environment.remove(QString::fromLatin1(own));

    QStringList texts;
    QString text;
    for (const QByteArray &raw : output.mid(envEnd + line.size()).split('\n')) {
        if (raw.trimmed() == marker) {
            texts.append(text);
            text.clear();
        } else {
            text += QString::fromLocal8Bit(raw) + u'\n';
        }
    }
    if (texts.size() < 2 * names.size())
        return std::nullopt;
    const QString home = reading.environment.value(QStringLiteral("HOME"), QDir::homePath());
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto program = CommandDefinition::ofAlias(names[i], texts[2 * i], home);
        if (!program)
            program = CommandDefinition::ofFunction(texts[2 * i + 1], home);
        if (program)
            reading.programs.insert(names[i], *program);
    }
    reading.outcome = ShellReading::Outcome::read;
    return reading;
}

} // namespace

EnvironmentReader::EnvironmentReader(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        endGroup();
        end(ShellReading::Outcome::timedOut);
    });
}

EnvironmentReader::~EnvironmentReader()
{
    if (!m_shell)
        return;
    // Nothing is reported from here on.
    m_shell->disconnect(this);
    endGroup();
    delete m_shell;
}

void EnvironmentReader::start(const QString &shell, const QStringList &names,
                              std::chrono::milliseconds limit)
{
    if (m_shell)
        return;
    m_names.clear();
    for (const QString &name : names) {
        if (CommandDefinition::isCommandName(name) && !m_names.contains(name))
            m_names.append(name);
    }
    m_limit = limit;
    m_output.clear();
    m_outputCut = false;
    m_marker = "qorvex-probe-" + QUuid::createUuid().toByteArray(QUuid::Id128);

    m_shell = new QProcess(this);
    const UserShell::Family family = UserShell::familyOf(shell);
    const QString env = QStandardPaths::findExecutable(
        QStringLiteral("env"), {QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
    if (family == UserShell::Family::unknown || env.isEmpty()) {
        // Answered from the event loop, like every other outcome.
        QTimer::singleShot(0, this, [this] { end(ShellReading::Outcome::failed); });
        return;
    }
    // No terminal: a start-up file that reads input gets end-of-file, and
    // an interactive shell can neither take a terminal nor be stopped for
    // touching one. Its own session and process group let it be ended with
    // all it started.
    m_shell->setChildProcessModifier([] { ::setsid(); });
    m_shell->setStandardInputFile(QProcess::nullDevice());
    m_shell->setStandardErrorFile(QProcess::nullDevice());
    m_shell->setProcessEnvironment(ShellReading::sessionEnvironment());
    m_shell->setWorkingDirectory(QDir::homePath());
    connect(m_shell, &QProcess::readyReadStandardOutput, this, &EnvironmentReader::collect);
    connect(m_shell, &QProcess::finished, this, [this] {
        collect();
        end(ShellReading::Outcome::read);
    });
    connect(m_shell, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end(ShellReading::Outcome::failed);
    });
    m_timer.start(limit);
    m_shell->start(shell, {QStringLiteral("-i"), QStringLiteral("-c"),
                           QString::fromUtf8(probe(family, m_marker, env, m_names))});
}

void EnvironmentReader::collect()
{
    if (!m_shell)
        return;
    m_output += m_shell->readAllStandardOutput();
    if (m_output.size() > outputLimit) {
        m_outputCut = true;
        endGroup();
        end(ShellReading::Outcome::failed);
    }
}

void EnvironmentReader::end(ShellReading::Outcome outcome)
{
    if (!m_shell)
        return;
    m_timer.stop();
    ShellReading reading;
    if (outcome == ShellReading::Outcome::read && !m_outputCut) {
        if (auto parsed = parse(m_output, m_marker, m_names))
            reading = std::move(*parsed);
        else
            reading.outcome = ShellReading::Outcome::failed;
    } else {
        reading.outcome = outcome;
    }
    reading.limit = m_limit;
    // A shell that ended by itself leaves alone what its start-up files
    // started in the background, as a terminal's shell does; one cut off is
    // ended with its whole group already.
    m_shell->disconnect(this);
    if (m_shell->state() == QProcess::NotRunning)
        m_shell->deleteLater();
    else
        // Killed: gone as soon as the system reports its end.
        connect(m_shell, &QProcess::finished, m_shell, &QObject::deleteLater);
    m_shell = nullptr;
    m_output.clear();
    Q_EMIT finished(reading);
}

void EnvironmentReader::endGroup()
{
    if (!m_shell || m_shell->processId() <= 0)
        return;
    ::kill(-static_cast<pid_t>(m_shell->processId()), SIGKILL);
}
