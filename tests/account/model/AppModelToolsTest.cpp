#include "account/model/AppModel.h"

#include <chrono>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include "engine/catalogue/Settings.h"
#include "tests/account/model/ModelFixture.h"

namespace {

using namespace std::chrono_literals;

class ToolActionsTest : public ModelTest
{
protected:
    // An executable command in the running user's install folders.
    void installCommand(const QString &name)
    {
        const QString path = home.write(QStringLiteral(".local/bin/") + name, "#!/bin/sh\n");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }

    // A desktop application bundle in the test's application folder.
    void installApplication(const QString &name, const QString &id)
    {
        apps.write(name + QStringLiteral(".app/Contents/Info.plist"),
                   "<plist version=\"1.0\"><dict>\n<key>CFBundleIdentifier</key><string>" +
                       id.toUtf8() + "</string>\n</dict></plist>\n");
    }

    // The model once the command-line probes of its start-up have answered.
    AppModel &probedModel()
    {
        AppModel &m = makeModel();
        EXPECT_TRUE(AppModelTestAccess::settleReading(m));
        EXPECT_FALSE(m.cliInstalled().isEmpty());
        return m;
    }

    QString bannerText() { return model().banner() ? model().banner()->text : QString(); }
    std::optional<Banner::Kind> bannerKind()
    {
        return model().banner() ? std::optional(model().banner()->kind) : std::nullopt;
    }
};

// Re-check shows, after its wait, whether the tool is now found: command
// tools by the probe, desktop tools by their application.
TEST_F(ToolActionsTest, Recheck)
{
    const QString missingTail =
        QStringLiteral("，再点「重新检测」；不影响使用——点「应用」照样会写好配置。");
    struct Case
    {
        Tool tool;
        bool install;
        Banner::Kind kind;
        QString text;
    };
    const Case cases[] = {
        {Tool::qwenCode, true, Banner::Kind::ok, QStringLiteral("已检测到 Qwen Code。")},
        {Tool::grokBuild, false, Banner::Kind::error,
         QStringLiteral("还是没检测到 Grok Build。装好后先打开一次 Grok Build") + missingTail},
        {Tool::deepseekHarness, true, Banner::Kind::ok,
         QStringLiteral("已检测到 DeepSeek Harness。")},
        {Tool::claudeDesktop, false, Banner::Kind::error,
         QStringLiteral("还是没检测到 Claude 桌面版。装好后先打开一次 Claude 桌面版") +
             missingTail},
        // MiniMax Code is found by its application's name.
        {Tool::minimaxCode, true, Banner::Kind::ok, QStringLiteral("已检测到 MiniMax Code。")},
    };
    AppModel &m = probedModel();
    // Long enough for the probe the re-check starts to answer.
    AppModel::Timings timings = m.timings();
    timings.recheckWait = 300ms;
    m.setTimings(timings);
    for (const Case &c : cases) {
        SCOPED_TRACE(Tools::rawValue(c.tool).toStdString());
        if (c.install && Tools::cliName(c.tool))
            installCommand(*Tools::cliName(c.tool));
        if (c.install && c.tool == Tool::deepseekHarness)
            installApplication(QStringLiteral("DeepSeek Harness"),
                               QStringLiteral("com.deepseek.dsh"));
        if (c.install && c.tool == Tool::minimaxCode)
            installApplication(QStringLiteral("MiniMax Code"), QStringLiteral("test.minimax"));
        m.setBanner(std::nullopt);
        m.recheck(c.tool);
        EXPECT_FALSE(m.banner().has_value()); // only after the wait
        ASSERT_TRUE(waitUntil([&] { return m.banner().has_value(); }));
        EXPECT_EQ(m.banner()->kind, c.kind);
        EXPECT_EQ(m.banner()->text, c.text);
    }
}

// Installing runs the tool's command in the terminal, with this process's
// environment less the variables that override Claude Code's settings;
// without a terminal the error banner is shown and the download page opens.
TEST_F(ToolActionsTest, InstallAndDownload)
{
    qputenv("ANTHROPIC_BASE_URL", "https://stale.example");
    const auto unset = qScopeGuard([] { qunsetenv("ANTHROPIC_BASE_URL"); });
    AppModel &m = makeModel();
    m.install(Tool::geminiCli);
    ASSERT_TRUE(waitUntil([&] { return m.banner().has_value(); }));
    EXPECT_EQ(bannerKind(), Banner::Kind::info);
    EXPECT_EQ(bannerText(),
              QStringLiteral("已在「终端」里开始安装 Gemini CLI，装好后回来点「应用」。"));
    ASSERT_EQ(platform.scripts().size(), 1);
    EXPECT_TRUE(QString::fromUtf8(TempHome::read(platform.scripts().first()))
                    .contains(*Tools::installCommand(Tool::geminiCli)));
    EXPECT_TRUE(platform.opened().isEmpty());
    ASSERT_EQ(platform.environments().size(), 1);
    const QProcessEnvironment given = platform.environments().first();
    EXPECT_FALSE(given.contains(QStringLiteral("ANTHROPIC_BASE_URL")));
    EXPECT_EQ(given.value(QStringLiteral("HOME")), home.path());

    platform.terminalPresent = false;
    m.setBanner(std::nullopt);
    m.install(Tool::geminiCli);
    ASSERT_TRUE(waitUntil([&] { return m.banner().has_value(); }));
    EXPECT_EQ(bannerKind(), Banner::Kind::error);
    EXPECT_EQ(bannerText(), QStringLiteral("打不开「终端」，请到接入文档复制安装命令手动运行。"));
    EXPECT_EQ(platform.opened(), QList<QUrl>{QUrl(Tools::downloadURL(Tool::geminiCli))});

    // A desktop tool has no command: its download page, no banner.
    m.setBanner(std::nullopt);
    m.install(Tool::codex);
    EXPECT_FALSE(m.banner().has_value());
    EXPECT_EQ(platform.opened().last(), QUrl(Tools::downloadURL(Tool::codex)));
}

// The sidebar's action installs command tools and opens the download page
// of the others, with its own banner.
TEST_F(ToolActionsTest, InstallOrDownload)
{
    AppModel &m = makeModel();
    m.installOrDownload(Tool::claudeDesktop);
    EXPECT_EQ(platform.opened(), QList<QUrl>{QUrl(Tools::downloadURL(Tool::claudeDesktop))});
    EXPECT_EQ(bannerKind(), Banner::Kind::info);
    EXPECT_EQ(bannerText(), QStringLiteral("已打开 Claude 桌面版 的下载页，装好后回到这里，"
                                           "配置会自动生效。"));

    m.installOrDownload(Tool::qwenCode);
    EXPECT_EQ(platform.scripts().size(), 1);
    EXPECT_EQ(bannerText(),
              QStringLiteral("已在「终端」里开始安装 Qwen Code，装好后回来点「应用」。"));
}

// Launching a command tool starts its full path, quoted for the shell, in
// the terminal; an installed desktop tool is opened directly.
TEST_F(ToolActionsTest, Launch)
{
    // A home folder whose path holds a single quote.
    const QString quoted = home.path() + QStringLiteral("/it's home");
    ASSERT_TRUE(QDir().mkpath(quoted));
    qputenv("HOME", QFile::encodeName(quoted));
    const QString claude = quoted + QStringLiteral("/.local/bin/claude");
    QDir().mkpath(QFileInfo(claude).absolutePath());
    QFile(claude).open(QIODevice::WriteOnly);
    QFile::setPermissions(claude, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    AppModel &m = makeModel();
    m.launch(Tool::claudeCode);
    ASSERT_TRUE(waitUntil([&] { return m.banner().has_value(); }));
    EXPECT_EQ(bannerText(), QStringLiteral("已在「终端」里启动 Claude Code。"));
    ASSERT_EQ(platform.scripts().size(), 1);
    const QStringList lines =
        QString::fromUtf8(TempHome::read(platform.scripts().first())).split(u'\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[3], QStringLiteral("cd ~ && '") + home.path() +
                            QStringLiteral("/it'\\''s home/.local/bin/claude'"));

    // Not found: the bare name; no terminal: the error banner.
    platform.terminalPresent = false;
    m.setBanner(std::nullopt);
    m.launch(Tool::geminiCli);
    ASSERT_TRUE(waitUntil([&] { return m.banner().has_value(); }));
    EXPECT_EQ(bannerKind(), Banner::Kind::error);
    EXPECT_EQ(bannerText(), QStringLiteral("打不开「终端」，请自己打开终端输入 gemini。"));

    // A desktop tool that is not installed: nothing visible.
    m.setBanner(std::nullopt);
    const qsizetype scripts = platform.scripts().size();
    m.launch(Tool::codex);
    spin(50ms);
    EXPECT_FALSE(m.banner().has_value());
    EXPECT_EQ(platform.scripts().size(), scripts);

    // Installed, it is opened (its bundle here has no executable to start).
    installApplication(QStringLiteral("Codex"), QStringLiteral("com.openai.codex"));
    m.launch(Tool::codex);
    EXPECT_EQ(bannerKind(), Banner::Kind::ok);
    EXPECT_EQ(bannerText(), QStringLiteral("已打开 Codex，配置已经写好，直接用就行。"));
}

// Reveal selects an existing main file; a missing one gets its folder made
// and opened, with a banner naming the file.
TEST_F(ToolActionsTest, Reveal)
{
    // A home folder whose path needs encoding in an address.
    const QString writerHome = home.path() + QStringLiteral("/my 主目录");
    AppModel &m = makeModel(true, writerHome);
    const QString settings = m.writer().mainFile(Tool::claudeCode);
    const QString folder = QFileInfo(settings).absolutePath();
    ASSERT_FALSE(QFile::exists(settings));
    m.reveal(Tool::claudeCode);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(platform.opened(), QList<QUrl>{QUrl::fromLocalFile(folder)});
    EXPECT_TRUE(platform.revealed().isEmpty());
    EXPECT_EQ(bannerKind(), Banner::Kind::info);
    EXPECT_EQ(bannerText(),
              QStringLiteral("还没有生成 settings.json，点「应用」后会写在这个文件夹里。"));

    home.write(QStringLiteral("my 主目录/.claude/settings.json"), "{}\n");
    m.setBanner(std::nullopt);
    m.reveal(Tool::claudeCode);
    EXPECT_EQ(platform.revealed(), QStringList{QFileInfo(settings).absoluteFilePath()});
    EXPECT_FALSE(m.banner().has_value());
    EXPECT_EQ(platform.opened().size(), 1);
}

// The shell fix reports how many lines it commented out, none included,
// and refreshes the warning.
TEST_F(ToolActionsTest, FixShellEnv)
{
    AppModel &m = makeModel();
    m.fixShellEnv();
    EXPECT_EQ(bannerKind(), Banner::Kind::ok);
    EXPECT_EQ(bannerText(), QStringLiteral("已注释掉 0 行环境变量。"));

    home.write(QStringLiteral(".bashrc"), "export ANTHROPIC_API_KEY=qx-secret-value-123456\n"
                                          "export ANTHROPIC_MODEL=x\nalias ll='ls -l'\n");
    m.refreshLocal();
    ASSERT_EQ(m.envHits().size(), 2);
    m.fixShellEnv();
    EXPECT_EQ(bannerText(),
              QStringLiteral("已注释掉 2 行环境变量（原文件已备份）。请关掉终端窗口重新打开。"));
    EXPECT_TRUE(m.envHits().isEmpty());

    // A file whose export cannot be taken out safely is named, and its line
    // stays listed.
    home.write(QStringLiteral(".zshrc"), "echo \\\nexport ANTHROPIC_MODEL=x\n");
    m.refreshLocal();
    m.fixShellEnv();
    EXPECT_EQ(bannerKind(), Banner::Kind::error);
    EXPECT_EQ(bannerText(),
              QStringLiteral("已注释掉 0 行环境变量。~/.zshrc 没有改动：这里没法安全地自动注释，"
                             "请手动注释掉列出的行。"));
    EXPECT_EQ(m.envHits().size(), 1);
    home.write(QStringLiteral(".profile"), "export ANTHROPIC_MODEL=x\n");
    m.refreshLocal();
    m.fixShellEnv();
    EXPECT_EQ(bannerText(),
              QStringLiteral("已注释掉 1 行环境变量（原文件已备份）。请注销后重新登录，"
                             "只关掉终端窗口还不够。~/.zshrc 没有改动：这里没法安全地自动注释，"
                             "请手动注释掉列出的行。"));
}

// A fixed line of a file the desktop session reads at login takes effect
// with the next login, one of a file each terminal reads in the next
// terminal: the banner says which, for the files as the user has them.
TEST_F(ToolActionsTest, FixShellEnvBannerFollowsTheFilesChanged)
{
    const QString login = QStringLiteral(
        "已注释掉 1 行环境变量（原文件已备份）。请注销后重新登录，只关掉终端窗口还不够。");
    const QString terminal =
        QStringLiteral("已注释掉 1 行环境变量（原文件已备份）。请关掉终端窗口重新打开。");
    struct Case
    {
        const char *file;
        const char *linkedAs; // a second name of the same file, or none
        QString banner;
    };
    const Case cases[] = {
        {".profile", nullptr, login},   {".bash_profile", nullptr, login},
        {".zprofile", nullptr, login},  {".zshenv", nullptr, login},
        {".bashrc", nullptr, terminal}, {".zshrc", nullptr, terminal},
        {".bashrc", ".profile", login}, {".profile", ".bashrc", login},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + (c.linkedAs ? c.linkedAs : ""));
        for (const QString &name : Writer::rcFiles())
            QFile::remove(home.file(name));
        const QString file = home.write(QString::fromUtf8(c.file),
                                        "# mine\nexport ANTHROPIC_BASE_URL=https://x.example\n");
        if (c.linkedAs) {
            ASSERT_TRUE(QFile::link(file, home.file(QString::fromUtf8(c.linkedAs))));
        }
        AppModel &m = makeModel();
        ASSERT_EQ(m.envHits().size(), 1);
        m.fixShellEnv();
        EXPECT_EQ(bannerText(), c.banner);
        EXPECT_TRUE(m.envHits().isEmpty());
    }
    // Lines in both kinds of file: the login is what the user must do.
    for (const QString &name : Writer::rcFiles())
        QFile::remove(home.file(name));
    home.write(QStringLiteral(".bashrc"), "export ANTHROPIC_MODEL=x\n");
    home.write(QStringLiteral(".profile"), "export ANTHROPIC_API_KEY=y\n");
    AppModel &m = makeModel();
    m.fixShellEnv();
    EXPECT_EQ(bannerText(),
              QStringLiteral("已注释掉 2 行环境变量（原文件已备份）。请注销后重新登录，"
                             "只关掉终端窗口还不够。"));
}

// The real platform's reveal opens the folder when no file manager answers
// (no session bus in the tests).
TEST(RevealFallback, OpensTheFolderWithoutAFileManager)
{
    class OpeningPlatform final : public Platform
    {
    public:
        mutable QList<QUrl> opened;
        bool openAddress(const QUrl &url) const override
        {
            opened.append(url);
            return true;
        }
    };
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus.isEmpty())
        GTEST_SKIP() << "a session bus is present";
    OpeningPlatform platform;
    platform.revealFile(QStringLiteral("/tmp/some folder/file.json"));
    EXPECT_EQ(platform.opened,
              QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/some folder"))});
}

} // namespace
