#include "main/WebConsoleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPluginLoader>

#include "engine/catalogue/Settings.h"
#include "main/GlobalShareContext.h"
#include "main/WebEngineAccessibility.h"
#include "main/WebEngineSandbox.h"
#include "ui/window/WebConsoleInterface.h"

namespace {

struct LoaderState
{
    bool tried = false;
    WebConsoleInterface *console = nullptr;
    QString reason;
    QStringList foldersForTest;
};

LoaderState &state()
{
    static LoaderState instance;
    return instance;
}

QString findPlugin()
{
    for (const QString &folder : WebConsoleLoader::searchFolders()) {
        const QString path = QDir(folder).filePath(WebConsoleLoader::fileName());
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

// The sentence a web page shows in place of the page, around its cause.
QString unavailable(const QString &cause)
{
    return QStringLiteral("网页在这次运行中无法显示：") + cause +
           QStringLiteral("可以在浏览器中打开这个页面。");
}

WebConsoleInterface *load(QString &reason)
{
    // The snapshot mode shows no web view: the engine never starts there.
    if (!SNAPSHOT_MODE() && WebEngineSandbox::refusesToStart()) {
        reason = unavailable(QStringLiteral("以 root 身份运行时，网页引擎不能在沙盒中启动。"));
        return nullptr;
    }
    const QString path = findPlugin();
    if (path.isEmpty()) {
        reason = unavailable(QStringLiteral("没有找到网页组件（") + WebConsoleLoader::fileName() +
                             QStringLiteral("）。"));
        return nullptr;
    }
    GlobalShareContext::install();
    WebEngineAccessibility::prepare();
    // The web engine reports its start-up settings on the terminal at the
    // info level; QT_LOGGING_RULES can still ask for them.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    QPluginLoader loader(path);
    QObject *instance = loader.instance();
    auto *console = qobject_cast<WebConsoleInterface *>(instance);
    if (!console) {
        qWarning(
            "web console plugin %s: %s", qUtf8Printable(path),
            qUtf8Printable(instance ? QStringLiteral("not a web console") : loader.errorString()));
        reason = unavailable(QStringLiteral("网页组件无法加载。"));
        return nullptr;
    }
    return console;
}

} // namespace

namespace WebConsoleLoader {

QString fileName()
{
    return QStringLiteral("qorvex-webconsole.so");
}

QStringList searchFolders()
{
    if (!state().foldersForTest.isEmpty())
        return state().foldersForTest;
    // Beside the executable only: any other place could hold a library of
    // another build, or of another user where that place is shared.
    return {QCoreApplication::applicationDirPath()};
}

WebConsoleInterface *webConsole()
{
    LoaderState &s = state();
    if (!s.tried) {
        s.tried = true;
        s.console = load(s.reason);
    }
    return s.console;
}

bool loaded()
{
    return state().console != nullptr;
}

QString unavailableReason()
{
    return state().reason;
}

void setSearchFoldersForTest(const QStringList &folders)
{
    LoaderState &s = state();
    s.foldersForTest = folders;
    if (!s.console) {
        s.tried = false;
        s.reason.clear();
    }
}

} // namespace WebConsoleLoader
