#include "main/LaunchRefusal.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

#include "main/ApplicationIdentity.h"
#include "main/LaunchRefusalWindow.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/IconFontFile.h"
#include "ui/vocabulary/ShapingLanguage.h"

namespace LaunchRefusal {

namespace {

QString homeAsTilde(const QString &path)
{
    const QString home = QDir::homePath();
    if (path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

} // namespace

Message message(SingleInstance::Claim claim, const std::optional<LockHolder> &holder,
                const QString &file)
{
    const bool starting = claim == SingleInstance::Claim::guardHeld;
    Message shown;
    shown.file = homeAsTilde(file);
    shown.heading = starting ? QStringLiteral("另一个 qorvex 工具箱卡在了启动中")
                             : QStringLiteral("qorvex 工具箱已经在运行，但没有响应");
    if (!holder) {
        shown.text = QStringLiteral(
            "这台电脑上找不到占着它的进程，可能是共用这个主目录的另一台电脑上的工具箱。"
            "这次没有打开新窗口。\n\n可以这样做：\n"
            "· 稍等一会儿，再打开工具箱；\n"
            "· 在另一台电脑上关掉工具箱；\n"
            "· 如果它一直没有响应，在那台电脑上结束它。");
        return shown;
    }
    const QString process =
        holder->name.isEmpty() ? QStringLiteral("进程 %1").arg(holder->pid)
                               : QStringLiteral("进程 %1（%2）").arg(holder->pid).arg(holder->name);
    const QString what =
        starting ? QString(process +
                           QStringLiteral("正在启动工具箱，一直没有完成（可能在调试器里暂停了，"
                                          "或者卡住了）。"))
                 : QString(QStringLiteral("占着它的是") + process + QStringLiteral("。"));
    shown.text = what + QStringLiteral("这次没有打开新窗口。\n\n可以这样做：\n"
                                       "· 稍等一会儿，再打开工具箱；\n"
                                       "· 关掉已经打开的工具箱；\n"
                                       "· 如果它一直没有响应，结束它：在终端里运行 kill %1"
                                       "（还在的话运行 kill -9 %1）。")
                            .arg(holder->pid);
    return shown;
}

bool displayAvailable(const QProcessEnvironment &environment)
{
    for (const char *name : {"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!environment.value(QString::fromUtf8(name)).isEmpty())
            return true;
    }
    return false;
}

int tell(int &argc, char **argv, const QProcessEnvironment &environment, const Message &message)
{
    if (!displayAvailable(environment))
        return 1;
    ShapingLanguage::pinSimplifiedChinese();
    IconFontFile::preferTrueType();
    QApplication app(argc, argv);
    ApplicationIdentity::install();
    Fonts::installApplicationFont();
    LaunchRefusalWindow window(message);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    QApplication::exec();
    return 1;
}

} // namespace LaunchRefusal
