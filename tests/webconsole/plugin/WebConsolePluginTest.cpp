#include <cstdio>
#include <functional>

#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QOpenGLContext>
#include <QTemporaryFile>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "account/model/AppModel.h"
#include "account/model/Page.h"
#include "account/stores/WebDataFolder.h"
#include "main/AppHooks.h"
#include "main/MainWindow.h"
#include "main/WebConsoleLoader.h"
#include "tests/support/TestProcess.h"
#include "tests/support/standin/StandInService.h"
#include "ui/vocabulary/TextLabel.h"
#include "ui/window/WebPageFactory.h"

// The web console as the application meets it: a process that never linked
// the web engine loads the plugin when a web page is first shown. Each case
// runs in a process of its own (ctest), so each starts without the plugin.
namespace {

StandInService *siteService = nullptr;

bool webEngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

bool waitFor(const std::function<bool()> &condition, int milliseconds = 20000)
{
    return QTest::qWaitFor(condition, milliseconds);
}

// Everything written to standard error from its making to text(): Qt's
// messages and those of the web engine's own processes started meanwhile.
class StandardError final
{
public:
    StandardError()
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        if (m_file.open())
            ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StandardError() { restore(); }
    Q_DISABLE_COPY_MOVE(StandardError)

    // What was written, less the lines this test environment causes: the
    // sandbox the tests turn off as root, and the offscreen platform, which
    // has no graphics for the web engine.
    std::string text()
    {
        restore();
        m_file.seek(0);
        QStringList expected{QStringLiteral("Sandboxing disabled by user.")};
        if (QGuiApplication::platformName() == u"offscreen")
            expected << QStringLiteral("This plugin does not support propagateSizeHints()")
                     << QStringLiteral("No suitable graphics backend found");
        QStringList lines;
        for (const QString &line : QString::fromUtf8(m_file.readAll()).split(u'\n')) {
            if (!line.trimmed().isEmpty() && !expected.contains(line))
                lines.append(line);
        }
        return lines.join(u'\n').toStdString();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

// A shown window holding what the web-page factory makes for a page.
struct PageWindow
{
    PageWindow()
    {
        window.resize(1040, 720);
        layout = new QVBoxLayout(&window);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget *show(WebPage page, AppModel &model)
    {
        QWidget *view = WebPageFactory::make(page, model, &window);
        layout->addWidget(view);
        return view;
    }

    QWidget window;
    QVBoxLayout *layout = nullptr;
};

class WebConsolePluginTest : public ::testing::Test
{
protected:
    void SetUp() override { AppHooks::install(); }
    void TearDown() override { WebPageFactory::setMaker({}); }

    AppModel model{QDir::homePath()};
};

constexpr const char *linuxAccessibility = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";

// The first node under `root`, depth first, that `wanted` accepts.
QAccessibleInterface *findNode(QAccessibleInterface *root,
                               const std::function<bool(QAccessibleInterface *)> &wanted)
{
    if (!root)
        return nullptr;
    if (wanted(root))
        return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface *found = findNode(root->child(i), wanted))
            return found;
    return nullptr;
}

QString subtitleOf(QWidget *view)
{
    auto *label = view->findChild<TextLabel *>(QStringLiteral("pageSubtitle"));
    return label ? label->text() : QString();
}

} // namespace

// Nothing of the web engine is loaded before a web page; logging out then
// removes the stored web data as files.
TEST_F(WebConsolePluginTest, ClearingBeforeAnyWebPageLoadsNothing)
{
    const QString stored = webDataFolder() + QStringLiteral("/1/Storage");
    ASSERT_TRUE(QDir().mkpath(stored));
    AppHooks::wire(model);
    model.logout();
    EXPECT_FALSE(QDir(webDataFolder()).exists(QStringLiteral("1")));
    EXPECT_FALSE(WebConsoleLoader::loaded());
    EXPECT_FALSE(webEngineLoaded());
    EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);
}

// The first web page loads the plugin behind a share context made just
// before, and shows the site's page without a word on the terminal.
TEST_F(WebConsolePluginTest, FirstWebPageLoadsThePluginAndShowsThePage)
{
    ASSERT_FALSE(webEngineLoaded());
    PageWindow host;
    StandardError output;

    QWidget *view = host.show(WebPage::docs, model);
    ASSERT_TRUE(WebConsoleLoader::loaded()) << qPrintable(WebConsoleLoader::unavailableReason());
    EXPECT_EQ(view->objectName(), QStringLiteral("webPageView"));
    EXPECT_NE(QOpenGLContext::globalShareContext(), nullptr);
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    // The stand-in's docs page names itself in the header once it has loaded.
    EXPECT_TRUE(waitFor([&] { return subtitleOf(view) == QStringLiteral("接入文档"); }))
        << qPrintable(subtitleOf(view));
    EXPECT_EQ(output.text(), "");
}

// Under X the first web page leaves the main window's native window alone:
// the same window, at the place and size it had.
TEST_F(WebConsolePluginTest, FirstWebPageKeepsTheMainWindowInPlace)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server (the ctest entry runs it under xvfb-run)";
    ASSERT_FALSE(webEngineLoaded());
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Away from where a window manager would put a new window.
    window.move(window.pos() + QPoint(137, 91));
    ASSERT_TRUE(waitFor([&] { return window.frameGeometry().topLeft().x() > 100; }));
    QTest::qWait(200);
    const WId before = window.winId();
    const QRect frame = window.frameGeometry();
    StandardError output;

    window.model().setPage(Page::ofWeb(WebPage::docs));
    ASSERT_TRUE(WebConsoleLoader::loaded()) << qPrintable(WebConsoleLoader::unavailableReason());
    auto *view = window.findChild<QWidget *>(QStringLiteral("webPageView"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(waitFor([&] { return subtitleOf(view) == QStringLiteral("接入文档"); }))
        << qPrintable(subtitleOf(view));
    QTest::qWait(500);
    EXPECT_EQ(window.winId(), before);
    EXPECT_EQ(window.frameGeometry(), frame);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(output.text(), "");
}

// Without a loadable plugin a web page says so and offers the browser;
// nothing crashes and the web engine stays unloaded. The application looks
// beside its executable only, so this build's plugin in the build tree is
// never taken for it.
TEST_F(WebConsolePluginTest, MissingOrBrokenPluginShowsTheBrowserFallback)
{
    if (WebConsoleLoader::loaded())
        GTEST_SKIP() << "an earlier test in this process loaded the plugin";
    ASSERT_TRUE(QFile::exists(
        QDir(QStringLiteral(QORVEX_TEST_PLUGIN_DIR)).filePath(WebConsoleLoader::fileName())));
    ASSERT_FALSE(QFile::exists(
        QDir(QCoreApplication::applicationDirPath()).filePath(WebConsoleLoader::fileName())));
    struct Case
    {
        const char *name;
        QByteArray fileContent; // empty: no file at all
        QString noteHolds;
        bool whereTheApplicationLooks = false;
    };
    const Case cases[] = {
        {"missing", {}, WebConsoleLoader::fileName()},
        {"broken", "not a shared library", QStringLiteral("无法加载")},
        {"not beside the executable", {}, WebConsoleLoader::fileName(), true},
    };
    // Run as root, the sandbox rule would answer first.
    const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    for (const Case &c : cases) {
        const QString folder = QDir::homePath() + u'/' + QString::fromLatin1(c.name);
        QDir().mkpath(folder);
        if (!c.fileContent.isEmpty()) {
            QFile file(QDir(folder).filePath(WebConsoleLoader::fileName()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.fileContent);
        }
        WebConsoleLoader::setSearchFoldersForTest(c.whereTheApplicationLooks ? QStringList()
                                                                             : QStringList{folder});
        if (c.whereTheApplicationLooks) {
            EXPECT_EQ(WebConsoleLoader::searchFolders(),
                      QStringList{QCoreApplication::applicationDirPath()});
        }
        PageWindow host;
        QWidget *view = host.show(WebPage::purchase, model);
        EXPECT_EQ(view->objectName(), QStringLiteral("webPageFallback")) << c.name;
        auto *note = view->findChild<TextLabel *>(QStringLiteral("webFallbackNote"));
        ASSERT_NE(note, nullptr) << c.name;
        EXPECT_TRUE(note->text().contains(c.noteHolds))
            << c.name << ' ' << qPrintable(note->text());
        EXPECT_NE(view->findChild<QWidget *>(QStringLiteral("openInBrowserButton")), nullptr);
        EXPECT_FALSE(WebConsoleLoader::loaded()) << c.name;
        EXPECT_FALSE(webEngineLoaded()) << c.name;
    }
    WebConsoleLoader::setSearchFoldersForTest({QStringLiteral(QORVEX_TEST_PLUGIN_DIR)});
    if (sandbox.isNull())
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
}

// Run as root without the environment turning the sandbox off, the web
// engine would end the process: the page says why instead and the engine is
// never loaded.
TEST_F(WebConsolePluginTest, RootWithSandboxShowsTheBrowserFallback)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only as root";
    if (WebConsoleLoader::loaded())
        GTEST_SKIP() << "an earlier test in this process loaded the plugin";
    const QByteArray disabled = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    PageWindow host;
    QWidget *view = host.show(WebPage::docs, model);
    EXPECT_EQ(view->objectName(), QStringLiteral("webPageFallback"));
    auto *note = view->findChild<TextLabel *>(QStringLiteral("webFallbackNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().contains(QStringLiteral("root")));
    EXPECT_FALSE(webEngineLoaded());
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", disabled);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

// With a screen reader listening when the first web page comes, the web
// engine starts with its pages' accessibility on: the page reads as a web
// document holding its heading, as in a browser.
TEST_F(WebConsolePluginTest, WithAReaderTheWebPageIsReadAsInABrowser)
{
    // The offscreen platform has no bridge to wait for.
    const bool offscreen = QGuiApplication::platformName() == QStringLiteral("offscreen");
    if (offscreen || (!QAccessible::isActive() &&
                      !QTest::qWaitFor([] { return QAccessible::isActive(); }, 15000)))
        GTEST_SKIP() << "needs the accessibility bus (its ctest entry runs it on one)";
    ASSERT_FALSE(webEngineLoaded());
    qunsetenv(linuxAccessibility);
    PageWindow host;
    QWidget *view = host.show(WebPage::docs, model);
    ASSERT_TRUE(WebConsoleLoader::loaded()) << qPrintable(WebConsoleLoader::unavailableReason());
    EXPECT_EQ(qgetenv(linuxAccessibility), QByteArray("1"));
    QAccessibleInterface *document = nullptr;
    EXPECT_TRUE(waitFor([&] {
        document = findNode(QAccessible::queryAccessibleInterface(view),
                            [](auto *node) { return node->role() == QAccessible::WebDocument; });
        return document && findNode(document, [](auto *node) {
                   return node->role() == QAccessible::Heading &&
                          node->text(QAccessible::Name) == QStringLiteral("接入文档");
               });
    }));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->text(QAccessible::Name), QStringLiteral("接入文档"));
    EXPECT_FALSE(document->rect().isEmpty());
}

// Without one, the engine starts with its pages' accessibility off, as Qt
// WebEngine leaves it on Linux: it costs time and memory nobody uses.
TEST_F(WebConsolePluginTest, WithoutAReaderTheWebEngineKeepsItsAccessibilityOff)
{
    ASSERT_FALSE(webEngineLoaded());
    qunsetenv(linuxAccessibility);
    ASSERT_FALSE(QAccessible::isActive());
    PageWindow host;
    QWidget *view = host.show(WebPage::docs, model);
    ASSERT_TRUE(WebConsoleLoader::loaded()) << qPrintable(WebConsoleLoader::unavailableReason());
    EXPECT_TRUE(waitFor([&] { return subtitleOf(view) == QStringLiteral("接入文档"); }));
    EXPECT_FALSE(qEnvironmentVariableIsSet(linuxAccessibility));
}

int main(int argc, char *argv[])
{
    const TestProcess process(TestProcess::Platform::offscreenUnlessSet);
    if (!process.isValid())
        return 2;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    StandInService site;
    if (!site.start())
        return 2;
    siteService = &site;
    qputenv("QORVEX_SITE", site.url().toUtf8());
    // This build's plugin; the application itself looks beside its executable.
    WebConsoleLoader::setSearchFoldersForTest({QStringLiteral(QORVEX_TEST_PLUGIN_DIR)});
    return RUN_ALL_TESTS();
}
