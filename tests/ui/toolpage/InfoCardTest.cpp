#include "ui/toolpage/InfoCard.h"

#include <QApplication>
#include <QLabel>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>

#include "engine/writer/SessionEnv.h"
#include "tests/ui/FocusWalk.h"
#include "tests/ui/Render.h"
#include "tests/ui/ViewFixture.h"
#include "ui/toolpage/EnvWarning.h"
#include "ui/toolpage/ToolPage.h"
#include "ui/vocabulary/AlertSheet.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/StyledButton.h"

namespace {

QString bannerText(const AppModel &model)
{
    return model.banner() ? model.banner()->text : QString();
}

} // namespace

class InfoCardTest : public ViewTest
{
protected:
    InfoCard &card(Tool tool)
    {
        m_card = std::make_unique<InfoCard>(model(), tool, model().statuses().value(tool));
        settle(m_card.get());
        return *m_card;
    }
    QAbstractButton *button(const QString &name)
    {
        return child<QAbstractButton>(m_card.get(), name);
    }
    void TearDown() override
    {
        m_card.reset();
        ViewTest::TearDown();
    }

private:
    std::unique_ptr<InfoCard> m_card;
};

// A missing command tool installs through the terminal; a missing desktop
// tool opens its download page without a banner; re-check reports.
TEST_F(InfoCardTest, MissingToolActions)
{
    makeModel();
    refresh();
    card(Tool::claudeCode);
    EXPECT_EQ(button(QStringLiteral("installButton"))->text(),
              QStringLiteral("一键安装 Claude Code"));
    EXPECT_EQ(child<QLabel>(&card(Tool::claudeCode), QStringLiteral("installNote"))->text(),
              QStringLiteral("还没有安装"));
    clickCentre(button(QStringLiteral("installButton")));
    EXPECT_EQ(platform.scripts().size(), 1);
    EXPECT_TRUE(
        bannerText(model()).startsWith(QStringLiteral("已在「终端」里开始安装 Claude Code")));

    model().setBanner(std::nullopt);
    card(Tool::claudeDesktop);
    clickCentre(button(QStringLiteral("downloadButton")));
    ASSERT_EQ(platform.opened().size(), 1);
    EXPECT_EQ(platform.opened().first().toString(), Tools::downloadURL(Tool::claudeDesktop));
    EXPECT_FALSE(model().banner().has_value());

    clickCentre(button(QStringLiteral("recheckButton")));
    ASSERT_TRUE(waitUntil([&] { return model().banner().has_value(); }));
    EXPECT_TRUE(bannerText(model()).startsWith(QStringLiteral("还是没检测到 Claude")));
}

// Applied before the tool was installed: the note says the setup is ready.
TEST_F(InfoCardTest, ConnectedButMissing)
{
    makeModel();
    connect(Tool::codex);
    card(Tool::codex);
    EXPECT_EQ(child<QLabel>(&card(Tool::codex), QStringLiteral("installNote"))->text(),
              QStringLiteral("配置已写好，装好后打开就能用"));
    EXPECT_EQ(card(Tool::codex).findChild<QWidget *>(QStringLiteral("launchButton")), nullptr);
}

// A reading of the user's shell that gave no answer, or ran out of time, is
// told on the pages of command tools, not on those of desktop tools; a
// reading that answers takes the note away.
TEST_F(InfoCardTest, ShellReadingNote)
{
    using namespace std::chrono_literals;
    // A shell whose language is not known gives no answer.
    platform.setUserShell(QStringLiteral("/usr/bin/tmux"));
    makeModel();
    const auto note = [&](Tool tool) {
        auto *label = child<QLabel>(&card(tool), QStringLiteral("shellReadingNote"));
        return label->isVisibleTo(label->parentWidget()) ? label->text() : QString();
    };
    ASSERT_TRUE(waitUntil(
        [&] { return model().shellReading().outcome != ShellReading::Outcome::notRead; }));
    EXPECT_EQ(
        note(Tool::claudeCode),
        QStringLiteral("没能读到终端的启动配置，这里只按常用安装位置和当前会话的 PATH 检测。"));
    EXPECT_EQ(note(Tool::codex), QString());

    platform.setUserShell(QStringLiteral("/bin/bash"));
    home.write(QStringLiteral(".bashrc"), "sleep 30\n");
    AppModel::Timings timings = model().timings();
    timings.shellReadLimit = 1500ms;
    model().setTimings(timings);
    model().recheck(Tool::geminiCli);
    ASSERT_TRUE(waitUntil(
        [&] { return model().shellReading().outcome == ShellReading::Outcome::timedOut; }, 30s));
    EXPECT_EQ(
        note(Tool::geminiCli),
        QStringLiteral("终端的启动配置运行超过 2 秒还没结束，这里只按常用安装位置和当前会话的 "
                       "PATH 检测。"));

    home.write(QStringLiteral(".bashrc"), {});
    model().recheck(Tool::geminiCli);
    ASSERT_TRUE(waitUntil(
        [&] { return model().shellReading().outcome == ShellReading::Outcome::read; }, 30s));
    EXPECT_EQ(note(Tool::geminiCli), QString());
}

// Installed and connected: launch starts the application, reveal shows the
// configuration file, and the record's time is shown.
TEST_F(InfoCardTest, LaunchRevealAndLastApplied)
{
    makeModel();
    install(Tool::claudeDesktop);
    connect(Tool::claudeDesktop);
    card(Tool::claudeDesktop);
    EXPECT_EQ(button(QStringLiteral("launchButton"))->text(), QStringLiteral("启动 Claude 桌面版"));
    EXPECT_TRUE(child<QLabel>(&card(Tool::claudeDesktop), QStringLiteral("lastApplied"))
                    ->text()
                    .startsWith(QStringLiteral("上次由工具箱应用：")));
    clickCentre(button(QStringLiteral("launchButton")));
    EXPECT_TRUE(bannerText(model()).startsWith(QStringLiteral("已打开 Claude 桌面版")));
#if !defined(Q_OS_MACOS)
    EXPECT_EQ(button(QStringLiteral("revealButton"))->text(),
              QStringLiteral("在文件管理器中显示配置文件"));
#endif
    clickCentre(button(QStringLiteral("revealButton")));
    EXPECT_EQ(platform.revealed().size(), 1);
}

// "重新应用" with the same key changes no status, but the card shows the
// new apply's time.
TEST_F(InfoCardTest, ReapplyShowsTheNewTime)
{
    makeModel();
    install(Tool::codex);
    const APIKey key = connect(Tool::codex);
    // The first apply happened long ago.
    QFile records(model().writer().stateFile());
    ASSERT_TRUE(records.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(records.readAll());
    records.close();
    text.replace(QRegularExpression(QStringLiteral(R"("ts"\s*:\s*"\d{14}")")),
                 QStringLiteral(R"("ts": "20200102030405")"));
    ASSERT_TRUE(records.open(QIODevice::WriteOnly | QIODevice::Truncate));
    records.write(text.toUtf8());
    records.close();
    InfoCard &shown = card(Tool::codex);
    auto *last = child<QLabel>(&shown, QStringLiteral("lastApplied"));
    EXPECT_EQ(last->text(), QStringLiteral("上次由工具箱应用：1月2日 03:04"));
    awaitTask(model().apply(Tool::codex, key));
    EXPECT_EQ(last->text(),
              QStringLiteral("上次由工具箱应用：") + *model().writer().lastApplied(Tool::codex));
}

// Restore asks first in a sheet of the window that opens on 取消: Return
// there, Escape and a click on 取消 change nothing; "恢复" restores, and the
// focus goes to the nearest control when the link goes.
TEST_F(InfoCardTest, RestoreAsksFirst)
{
    makeModel();
    install(Tool::claudeCode);
    connect(Tool::claudeCode);
    InfoCard &shown = card(Tool::claudeCode);
    renderWidget(&shown, QStringLiteral("InfoCard-connected"), {700, 0});
    ASSERT_TRUE(activate(&shown));
    auto open = [&] {
        clickCentre(button(QStringLiteral("restoreButton")));
        return shown.window()->findChild<AlertSheet *>(QStringLiteral("restoreConfirm"));
    };

    AlertSheet *box = open();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->hosted());
    EXPECT_TRUE(shown.isAncestorOf(box));
    EXPECT_EQ(box->text(), QStringLiteral("恢复 Claude Code 的配置？"));
    EXPECT_EQ(box->informativeText(),
              QStringLiteral("会把配置文件恢复成上一次点「应用」之前的样子。"));
    // "恢复" is drawn as the destructive choice, "取消" as the plain one.
    auto *confirm = child<StyledButton>(box, QStringLiteral("confirmRestoreButton"));
    EXPECT_EQ(confirm->currentLook().labelColor, Palette::danger());
    auto *cancel = child<StyledButton>(box, QStringLiteral("cancelRestoreButton"));
    EXPECT_EQ(cancel->currentLook().labelColor, Palette::ink());
    EXPECT_EQ(QApplication::focusWidget(), cancel);
    EXPECT_EQ(tabWalk(2), (QStringList{QStringLiteral("confirmRestoreButton"),
                                       QStringLiteral("cancelRestoreButton")}));
    renderAsShown(box, QStringLiteral("InfoCard-restore-confirm"));
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !shown.findChild<AlertSheet *>(); }));
    EXPECT_EQ(QApplication::focusWidget(), button(QStringLiteral("restoreButton")));

    box = open();
    ASSERT_NE(box, nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !shown.findChild<AlertSheet *>(); }));

    box = open();
    ASSERT_NE(box, nullptr);
    clickCentre(child<QAbstractButton>(box, QStringLiteral("cancelRestoreButton")));
    spin(std::chrono::milliseconds(50));
    EXPECT_TRUE(model().statuses().value(Tool::claudeCode).connected);

    box = open();
    ASSERT_NE(box, nullptr);
    clickCentre(child<QAbstractButton>(box, QStringLiteral("confirmRestoreButton")));
    EXPECT_TRUE(waitUntil([&] { return !model().statuses().value(Tool::claudeCode).connected; }));
    // The link is gone with what it restored: the focus is on the nearest
    // control of the card, not at the start of the window.
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() != nullptr; }));
    QWidget *focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && shown.isAncestorOf(focus) && focus->isVisible());
    EXPECT_NE(focus->objectName(), QStringLiteral("restoreButton"));
}

// The warning lists each hit as "~/<file> 第 <line> 行：" and its text; the fix
// comments the lines out and the warning's list empties.
TEST_F(InfoCardTest, EnvironmentWarning)
{
    EXPECT_EQ(
        EnvWarning::lineText({QStringLiteral("/home/u/.zshrc"), 12, QStringLiteral("export X=1")}),
        QStringLiteral("~/.zshrc 第 12 行：export X=1"));
    home.write(QStringLiteral(".zshrc"),
               "# mine\nexport ANTHROPIC_BASE_URL=https://elsewhere.example\n"
               "alias ll='ls -l'\nexport ANTHROPIC_AUTH_TOKEN=sk-1234567890abcdef\n");
    makeModel();
    ASSERT_EQ(model().envHits().size(), 2);
    EnvWarning warning(model());
    renderWidget(&warning, QStringLiteral("EnvWarning"), {700, 0});
    const QList<QLabel *> hits = warning.findChildren<QLabel *>(QStringLiteral("envHit"));
    ASSERT_EQ(hits.size(), 2);
    EXPECT_TRUE(
        hits[0]->text().startsWith(QStringLiteral("~/.zshrc 第 2 行：export ANTHROPIC_BASE_URL")));
    EXPECT_TRUE(hits[1]->text().startsWith(QStringLiteral("~/.zshrc 第 4 行：")));
    EXPECT_EQ(child<QLabel>(&warning, QStringLiteral("fixShellEnvNote"))->text(),
              QStringLiteral("原文件会先备份。改完要关掉终端重新打开。"));
    EXPECT_FALSE(shows(&warning, QStringLiteral("sessionEnvNote")));
    clickCentre(child<QAbstractButton>(&warning, QStringLiteral("fixShellEnvButton")));
    EXPECT_TRUE(waitUntil([&] { return model().envHits().isEmpty(); }));
}

// Variables the window brought from the desktop session: the Claude Code
// page warns of them too, shortened, naming the session and what clears
// them; with no start-up line left there is nothing to comment out and no
// button. A line of ~/.profile brings the button back, with the login as
// what makes the fix take effect.
TEST_F(InfoCardTest, EnvironmentWarningForSessionVariables)
{
    makeModel();
    QProcessEnvironment session;
    session.insert(QStringLiteral("ANTHROPIC_BASE_URL"),
                   QStringLiteral("https://elsewhere.example"));
    session.insert(QStringLiteral("ANTHROPIC_API_KEY"), QStringLiteral("sk-ant-api03-whole-key"));
    model().setSessionEnvHits(SessionEnv::hits(session));
    ASSERT_TRUE(model().envHits().isEmpty());

    ToolPage claude(model(), Tool::claudeCode);
    ToolPage codex(model(), Tool::codex);
    auto *warning = claude.findChild<EnvWarning *>();
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(codex.findChild<EnvWarning *>(), nullptr);
    renderWidget(warning, QStringLiteral("EnvWarning-session"), {700, 0});
    QStringList lines;
    for (const QLabel *line : warning->findChildren<QLabel *>(QStringLiteral("sessionEnvHit")))
        lines << line->text();
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("桌面会话：ANTHROPIC_BASE_URL=https://elsewhere.example"),
                           QStringLiteral("桌面会话：ANTHROPIC_API_KEY=sk-a…")}));
    EXPECT_FALSE(shows(warning, QStringLiteral("fixShellEnvRow")));
    ASSERT_TRUE(shows(warning, QStringLiteral("sessionEnvNote")));
    const QString note = child<QLabel>(warning, QStringLiteral("sessionEnvNote"))->text();
    EXPECT_TRUE(note.contains(QStringLiteral("登录桌面时设置的"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("注销后重新登录即可清除"))) << note.toStdString();
    for (const QLabel *label : warning->findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("whole-key")))
            << label->text().toStdString();

    home.write(QStringLiteral(".profile"), "export ANTHROPIC_API_KEY=sk-ant-api03-whole-key\n");
    model().refreshLocal();
    ASSERT_EQ(model().envHits().size(), 1);
    EXPECT_EQ(claude.findChild<EnvWarning *>(), warning);
    renderWidget(warning, QStringLiteral("EnvWarning-session-and-profile"), {700, 0});
    EXPECT_TRUE(shows(warning, QStringLiteral("fixShellEnvRow")));
    EXPECT_EQ(child<QLabel>(warning, QStringLiteral("fixShellEnvNote"))->text(),
              QStringLiteral("原文件会先备份。改完要注销后重新登录。"));
    EXPECT_TRUE(child<QLabel>(warning, QStringLiteral("sessionEnvNote"))
                    ->text()
                    .contains(QStringLiteral("注释掉上面的行以后，注销后重新登录才会清除")));
    EXPECT_EQ(warning->findChildren<QLabel *>(QStringLiteral("envHit")).size(), 1);
    EXPECT_EQ(warning->findChildren<QLabel *>(QStringLiteral("sessionEnvHit")).size(), 2);

    // Fixed, the line goes; the session's variables stay until the next
    // login, and so does the warning, without its button.
    clickCentre(child<QAbstractButton>(warning, QStringLiteral("fixShellEnvButton")));
    EXPECT_TRUE(waitUntil([&] { return model().envHits().isEmpty(); }));
    EXPECT_TRUE(bannerText(model()).contains(QStringLiteral("请注销后重新登录")));
    EXPECT_EQ(claude.findChild<EnvWarning *>(), warning);
    EXPECT_FALSE(shows(warning, QStringLiteral("fixShellEnvRow")));

    model().setSessionEnvHits({});
    EXPECT_EQ(claude.findChild<EnvWarning *>(), nullptr);
}
