/*
 * Renders snapshot PNGs off-screen. Six window screens each get a new demo model, their own
 * Updater and a RootView; the view is laid out without being shown and is painted at twice the
 * size. Three update sheets then share one Updater whose phase changes before each sheet is built.
 * write saves each image through QSaveFile and prints one line per file on standard output.
 */
#include "devmodes/Snapshot.h"

#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLayout>
#include <QSaveFile>
#include <QWidget>

#include "account/model/AppModel.h"
#include "ui/update/UpdateSheet.h"
#include "ui/window/RootView.h"
#include "updater/UpdateInfo.h"
#include "updater/Updater.h"

namespace {

// Window pictures are drawn at twice their logical size, so the 1040×720 window becomes a
// 2080×1440 pixel image.
constexpr int scale = 2;
constexpr QSize windowSize(1040, 720);
// The sheets get this fixed width; their height follows from their content.
constexpr int sheetWidth = 440;

// name is both the file's base name and, for "2-desktop", the switch for the update and the
// banner. loggedIn chooses which demo model to build.
struct WindowScreen
{
    const char *name;
    bool loggedIn;
    Page page;
};

// Without notes for the window's available update; with notes for the update sheets.
UpdateInfo demoUpdate(bool withNotes)
{
    UpdateInfo info;
    info.version = QStringLiteral("20261124a");
    info.url = QUrl(QStringLiteral("https://qorvex.com/download/qorvex-toolbox-20261124a.dmg"));
    if (withNotes)
        info.notes = {QStringLiteral("新增自动检查更新：有新版本时弹窗提醒，可一键下载安装"),
                      QStringLiteral("侧边栏底部显示当前版本，可手动「检查更新」")};
    return info;
}

// Four tools are shown as installed and four as not, so the screens do not depend on what this
// machine has.
QHash<Tool, bool> installedTable()
{
    return {{Tool::claudeCode, true},      {Tool::claudeDesktop, true}, {Tool::codex, true},
            {Tool::deepseekHarness, true}, {Tool::geminiCli, false},    {Tool::grokBuild, false},
            {Tool::qwenCode, false},       {Tool::minimaxCode, false}};
}

// Lays the widget out at its size without showing it, so that nothing a
// shown window starts (key loads, the one-click setup) runs.
QImage capture(QWidget &widget, QSize size)
{
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.resize(size);
    widget.ensurePolished();
    // Activating the layout now gives the children their geometry before render, since the widget
    // is never shown.
    if (QLayout *layout = widget.layout())
        layout->activate();
    // Setting the device pixel ratio lets the widget paint in logical coordinates onto the doubled
    // image. The transparent fill keeps any area the widget does not paint transparent.
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

void write(const QString &folder, const QString &name, const QImage &image)
{
    // A null image returns before the print, so that screen gets no "wrote" line.
    if (image.isNull())
        return;
    const QString file = name + QStringLiteral(".png");
    QSaveFile out(QDir(folder).filePath(file));
    // QSaveFile replaces the target only on commit. If opening or saving fails, the partial file
    // is discarded and any earlier PNG of that name stays as it was.
    if (out.open(QIODevice::WriteOnly) && image.save(&out, "PNG"))
        out.commit();
    // Printed whether or not the save succeeded.
    std::fprintf(stdout, "wrote %s\n", qUtf8Printable(file));
    // Flushing makes each line reach a reader of the pipe as soon as the file is handled.
    std::fflush(stdout);
}

} // namespace

namespace Snapshot {

void render(const QString &folder)
{
    const WindowScreen screens[] = {
        {"1-login", false, Page::ofTool(Tool::claudeDesktop)},
        {"2-desktop", true, Page::ofTool(Tool::claudeDesktop)},
        {"3-claude-code", true, Page::ofTool(Tool::claudeCode)},
        {"4-codex", true, Page::ofTool(Tool::codex)},
        {"5-keys", true, Page::keys()},
        {"6-purchase", true, Page::ofWeb(WebPage::purchase)},
    };
    for (const WindowScreen &screen : screens) {
        const QString name = QString::fromLatin1(screen.name);
        // A new model for each screen, so no page, banner or status carries over from the previous
        // one.
        std::unique_ptr<AppModel> model = demoModel(screen.loggedIn);
        model->setPage(screen.page);
        model->setSnapshotInstalled(installedTable());
        const bool desktop = name == QStringLiteral("2-desktop");
        // Declared before the view, so the updater is destroyed after the RootView that refers to
        // it.
        Updater updater;
        if (desktop)
            updater.setAvailable(demoUpdate(false));
        RootView view(*model, updater);
        // A still picture: the banner stands in place instead of sliding in.
        view.setBannerAnimationMs(0);
        if (desktop) {
            // The logged-in demo model holds four keys, so this is the first key's name; it is
            // empty only when there are no keys.
            const QString keyName =
                model->keys().isEmpty() ? QString() : model->keys().first().name;
            model->setBanner(Banner(
                Banner::Kind::ok, QStringLiteral("已把「") + keyName +
                                      QStringLiteral("」应用到 Claude 桌面版。 已自动重新打开。")));
        }
        write(folder, name, capture(view, windowSize));
    }

    // One updater for all three sheets; each sheet is built after setPhase, so it reads the new
    // phase.
    Updater updater;
    updater.setAvailable(demoUpdate(true));
    const std::pair<const char *, Updater::Phase> sheets[] = {
        {"7-update", Updater::Phase::idle()},
        {"8-update-downloading", Updater::Phase::downloading(0.42)},
        {"9-update-manual",
         Updater::Phase::manual(QStringLiteral(
             "工具箱不在可写的位置（比如直接从安装包或「下载」里打开的），没法自动替换。\n"
             "已为你打开安装包（也保存在「下载」文件夹）：请把「qorvex "
             "工具箱」拖到「应用程序」里替换旧版，然后重新打开工具箱。"))},
    };
    for (const auto &[name, phase] : sheets) {
        updater.setPhase(phase);
        UpdateSheet sheet(updater);
        sheet.setFixedWidth(sheetWidth);
        // heightForWidth lets wrapped text fit the fixed width. When it is not available, the size
        // hint's height is used instead.
        const int height = sheet.hasHeightForWidth() ? sheet.heightForWidth(sheetWidth)
                                                     : sheet.sizeHint().height();
        write(folder, QString::fromLatin1(name), capture(sheet, QSize(sheetWidth, height)));
    }
}

} // namespace Snapshot
