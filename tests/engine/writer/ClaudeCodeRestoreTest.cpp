// Restore of Claude Code's state file after the tool went on writing it:
// only the onboarding flag the apply set is taken back.

#include <functional>
#include <optional>

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "tests/engine/appliers/ApplierFixture.h"

namespace {

const QString onboarding = QStringLiteral("hasCompletedOnboarding");

QJsonObject parsed(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

void writeInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// What Claude Code does to its state file after the apply: it reads it and
// writes it back compact, with projects and an MCP server added and its start
// count raised.
void toolWorks(const QString &path)
{
    QJsonObject state = parsed(TempHome::read(path));
    state.insert(QStringLiteral("projects"),
                 QJsonObject{{QStringLiteral("/work/app"),
                              QJsonObject{{QStringLiteral("history"),
                                           QJsonArray{QStringLiteral("fix the build")}}}}});
    state.insert(QStringLiteral("mcpServers"),
                 QJsonObject{{QStringLiteral("files"),
                              QJsonObject{{QStringLiteral("command"), QStringLiteral("npx")}}}});
    state.insert(QStringLiteral("numStartups"), 40);
    writeInPlace(path, QJsonDocument(state).toJson(QJsonDocument::Compact));
}

// Claude Code writing the file back in its own form with nothing added.
void toolRewrites(const QString &path)
{
    writeInPlace(path, QJsonDocument(parsed(TempHome::read(path))).toJson(QJsonDocument::Compact));
}

struct StateCase
{
    const char *name;
    std::optional<QByteArray> earlier; // the state file before the apply
    void (*tool)(const QString &);     // what the tool does after the apply
    // The state file after the restore, as members; nothing when it is gone.
    std::optional<QJsonObject> expected;
};

class ClaudeCodeRestore : public ApplierTest
{};

// Changed after the apply, the file keeps all the tool wrote and the flag
// returns to its earlier value, or goes; left as the apply wrote it, the
// restore copies the backup back byte for byte or removes the created file.
// The settings file is restored as recorded in every case.
TEST_F(ClaudeCodeRestore, TakesBackOnlyTheOnboardingFlag)
{
    const QByteArray earlierFalse =
        R"({"numStartups": 3, "hasCompletedOnboarding": false, "userID": "u1"})";
    const QByteArray earlierWithout = R"({"numStartups": 3, "userID": "u1"})";
    const QJsonObject worked{
        {QStringLiteral("numStartups"), 40},
        {QStringLiteral("userID"), QStringLiteral("u1")},
        {QStringLiteral("projects"),
         QJsonObject{{QStringLiteral("/work/app"),
                      QJsonObject{{QStringLiteral("history"),
                                   QJsonArray{QStringLiteral("fix the build")}}}}}},
        {QStringLiteral("mcpServers"),
         QJsonObject{{QStringLiteral("files"),
                      QJsonObject{{QStringLiteral("command"), QStringLiteral("npx")}}}}},
    };
    QJsonObject workedFalse = worked;
    workedFalse.insert(onboarding, false);
    QJsonObject workedFresh = worked;
    workedFresh.remove(QStringLiteral("userID"));

    const QList<StateCase> cases{
        {"empty home, tool wrote", std::nullopt, toolWorks, workedFresh},
        {"empty home, tool kept only the flag", std::nullopt, toolRewrites, std::nullopt},
        {"earlier flag false, tool wrote", earlierFalse, toolWorks, workedFalse},
        {"earlier file without the flag, tool wrote", earlierWithout, toolWorks, worked},
        {"empty home, unchanged", std::nullopt, nullptr, std::nullopt},
        {"earlier file, unchanged", earlierFalse, nullptr, parsed(earlierFalse)},
    };
    for (const StateCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome caseHome;
        Writer w(caseHome.path());
        const QByteArray settings = R"({"theme": "dark"})";
        caseHome.write(QStringLiteral(".claude/settings.json"), settings);
        if (c.earlier)
            caseHome.write(QStringLiteral(".claude.json"), *c.earlier);
        QFile::setPermissions(w.ccState(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup);

        w.apply(Tool::claudeCode, key, 1, {});
        if (c.tool)
            c.tool(w.ccState());
        const int mode = TempHome::mode(w.ccState());
        w.restore(Tool::claudeCode);

        EXPECT_EQ(TempHome::read(w.ccSettings()), settings);
        EXPECT_FALSE(w.hasBackup(Tool::claudeCode));
        if (!c.expected) {
            EXPECT_FALSE(TempHome::exists(w.ccState()));
            continue;
        }
        const QByteArray state = TempHome::read(w.ccState());
        EXPECT_EQ(parsed(state), *c.expected) << state.constData();
        if (c.tool) {
            // Written as the apply writes the file, keeping its permission.
            EXPECT_EQ(state, QJsonDocument(*c.expected).toJson(QJsonDocument::Indented));
            EXPECT_EQ(TempHome::mode(w.ccState()), mode);
        } else {
            EXPECT_EQ(state, *c.earlier);
        }
        // Nothing was left beside the files.
        QDirIterator it(caseHome.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            EXPECT_FALSE(it.next().contains(QStringLiteral(".tmp-")));
    }
}

// A state file the tool left in a form that is no JSON object is not the
// restore's to judge: it stays as it is, and the rest is restored.
TEST_F(ClaudeCodeRestore, StateFileThatIsNoObjectStays)
{
    put(writer.ccState(), R"({"hasCompletedOnboarding": false})");
    writer.apply(Tool::claudeCode, key, 1, {});
    writeInPlace(writer.ccState(), "{\"projects\": {");
    writer.restore(Tool::claudeCode);
    EXPECT_EQ(TempHome::read(writer.ccState()), "{\"projects\": {");
    EXPECT_FALSE(TempHome::exists(writer.ccSettings()));
    EXPECT_FALSE(writer.hasBackup(Tool::claudeCode));
}

} // namespace
