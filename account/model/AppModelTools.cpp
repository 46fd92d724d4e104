#include "account/model/AppModel.h"

#include <algorithm>
#include <exception>

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <QCoroFuture>
#include <QCoroTimer>

#include "account/service/API.h"
#include "engine/catalogue/Settings.h"
#include "engine/platform/Desktop.h"
#include "engine/platform/TerminalScript.h"
#include "engine/writer/FileError.h"

namespace {

// What a failed write or restore tells the user after its lead-in.
QString errorText(const std::exception &error)
{
    if (const auto *file = dynamic_cast<const FileError *>(&error))
        return file->message();
    return QString::fromUtf8(error.what());
}

enum class QuitBeforeWrite
{
    notRunning,
    quit,
    stillRunning,
};

// Quits the tool's desktop application while it runs, so that it cannot
// write its own settings over a write to its files.
QCoro::Task<QuitBeforeWrite> quitBeforeWrite(std::optional<QString> bundle,
                                             AppControl::QuitPolling polling)
{
    if (!bundle || AppControl::running(*bundle).isEmpty())
        co_return QuitBeforeWrite::notRunning;
    const bool ended = co_await AppControl::quit(*bundle, polling);
    co_return ended ? QuitBeforeWrite::quit : QuitBeforeWrite::stillRunning;
}

bool isDesktopTool(Tool tool)
{
    switch (tool) {
    case Tool::claudeDesktop:
    case Tool::codex:
    case Tool::deepseekHarness:
    case Tool::minimaxCode:
        return true;
    case Tool::claudeCode:
    case Tool::geminiCli:
    case Tool::grokBuild:
    case Tool::qwenCode:
        return false;
    }
    return false;
}

} // namespace

QString AppModel::busyKey(Tool tool, const APIKey &key)
{
    return Tools::rawValue(tool) + u':' + QString::number(key.id);
}

void AppModel::removeBusy(const QString &marker)
{
    QSet<QString> busy = m_busy;
    busy.remove(marker);
    setBusy(std::move(busy));
}

QCoro::Task<> AppModel::apply(Tool tool, APIKey key, QString prefix)
{
    QPointer<AppModel> self(this);
    const QString title = Tools::title(tool);
    const QString marker = busyKey(tool, key);
    QSet<QString> busy = m_busy;
    busy.insert(marker);
    setBusy(std::move(busy));
    // Every exit shows its banner first and then drops the marker.
    const auto finish = [this, &marker](Banner::Kind kind, const QString &text) {
        show(kind, text);
        removeBusy(marker);
    };

    const API::ModelsReply probe = co_await API::models(key.key);
    if (!self)
        co_return;
    if (probe.code == 401 || probe.code == 403) {
        finish(Banner::Kind::error,
               QStringLiteral("密钥不可用（HTTP ") + QString::number(probe.code) +
                   QStringLiteral("）：请检查密钥是否完整、是否已停用、账户余额是否充足。"));
        co_return;
    }
    if (probe.code == 200 && !probe.models.isEmpty() &&
        std::none_of(probe.models.cbegin(), probe.models.cend(),
                     [tool](const QString &id) { return Tools::ownsModel(tool, id); })) {
        finish(Banner::Kind::error, QStringLiteral("这个密钥的分组里没有 ") + title +
                                        QStringLiteral(" 能用的模型，请换一个「") +
                                        Tools::groupHint(tool) + QStringLiteral("」的密钥。"));
        co_return;
    }

    // MiniMax Code's identifier is looked up on the machine: once per apply.
    const std::optional<QString> bundle = Tools::bundleID(tool);
    const QuitBeforeWrite quitting = co_await quitBeforeWrite(bundle, m_timings.quitPolling);
    if (!self)
        co_return;
    if (quitting == QuitBeforeWrite::stillRunning) {
#if defined(Q_OS_MACOS)
        const QString quitKeys = QStringLiteral("⌘Q");
#else
        const QString quitKeys = QStringLiteral("Ctrl+Q");
#endif
        finish(Banner::Kind::error, title + QStringLiteral(" 没有退出，请手动退出（") + quitKeys +
                                        QStringLiteral("）后再点「应用」。"));
        co_return;
    }
    const bool quit = quitting == QuitBeforeWrite::quit;

    try {
        m_writer->apply(tool, key.key, key.id >= 1 ? std::optional<qint64>(key.id) : std::nullopt,
                        probe.code == 200 ? probe.models : QStringList(), base(tool));
    } catch (const std::exception &error) {
        show(Banner::Kind::error, QStringLiteral("写入配置失败：") + errorText(error));
        if (quit)
            AppControl::launch(*bundle);
        removeBusy(marker);
        co_return;
    }

    refreshLocal();
    if (quit) {
        co_await QCoro::sleepFor(m_timings.reopenWait);
        // The application comes back even when the window has gone meanwhile.
        AppControl::launch(*bundle);
        if (!self)
            co_return;
    }

    QString text = prefix.isEmpty() ? QString(QStringLiteral("已把「") + key.name +
                                              QStringLiteral("」应用到 ") + title + u'。')
                                    : QString(prefix + QStringLiteral("已写入 ") + title + u'。');
    if (isDesktopTool(tool)) {
        text += quit ? QStringLiteral(" 已自动重新打开。")
                     : QStringLiteral(" 打开 ") + title + QStringLiteral(" 即可使用。");
    } else if (tool == Tool::claudeCode) {
        text += claudeCodeOverridden() ? QStringLiteral(" 注意：下方有终端环境变量会覆盖这份配置。")
                                       : QStringLiteral(" 新开一个终端窗口运行 claude 即可。");
    } else {
        text += QStringLiteral(" 新开一个终端窗口运行 ") +
                Tools::cliName(tool).value_or(QString()) + QStringLiteral(" 即可。");
    }
    if (probe.code != 200)
        text += QStringLiteral("（暂时没能连上 qorvex 验证密钥，配置已照常写入）");
    finish(Banner::Kind::ok, text);
}

QCoro::Task<> AppModel::restore(Tool tool)
{
    QPointer<AppModel> self(this);
    const QString title = Tools::title(tool);
    const std::optional<QString> bundle = Tools::bundleID(tool);
    const QuitBeforeWrite quitting = co_await quitBeforeWrite(bundle, m_timings.quitPolling);
    if (!self)
        co_return;
    if (quitting == QuitBeforeWrite::stillRunning) {
        show(Banner::Kind::error, title + QStringLiteral(" 没有退出，请手动退出后再恢复。"));
        co_return;
    }
    const bool quit = quitting == QuitBeforeWrite::quit;

    try {
        m_writer->restore(tool);
        refreshLocal();
        show(Banner::Kind::ok, title + QStringLiteral(" 已恢复成应用前的配置。"));
    } catch (const std::exception &error) {
        show(Banner::Kind::error, QStringLiteral("恢复失败：") + errorText(error));
    }
    if (quit)
        AppControl::launch(*bundle);
}

void AppModel::recheck(Tool tool)
{
    refreshLocal();
    // A command tool is looked for as a new terminal of the user finds it:
    // the answer waits for a reading of the user's environment started now.
    const int reading = Tools::cliName(tool) ? readEnvironment() : m_readingsEnded;
    QTimer::singleShot(m_timings.recheckWait, Qt::PreciseTimer, this, [this, tool, reading] {
        whenRead(reading, [this, tool] {
            const QString title = Tools::title(tool);
            if (isInstalled(tool)) {
                show(Banner::Kind::ok, QStringLiteral("已检测到 ") + title + u'。');
                return;
            }
            show(Banner::Kind::error,
                 QStringLiteral("还是没检测到 ") + title + QStringLiteral("。装好后先打开一次 ") +
                     title +
                     QStringLiteral("，再点「重新检测」；不影响使用——点「应用」照样会写好配置。"));
        });
    });
}

bool AppModel::isInstalled(Tool tool) const
{
    if (SNAPSHOT_MODE())
        return m_snapshotInstalled.value(tool, true);
    // A command tool not probed yet counts as installed.
    if (Tools::cliName(tool))
        return m_cliInstalled.value(tool, true);
    if (const auto bundle = Tools::bundleID(tool))
        return AppControl::installed(*bundle);
    return false;
}

void AppModel::reveal(Tool tool)
{
    const QFileInfo file(m_writer->mainFile(tool));
    if (file.exists()) {
        revealFile(file.absoluteFilePath());
        return;
    }
    const QString folder = file.absolutePath();
    QDir().mkpath(folder); // a failure shows itself as the folder not opening
    // Encoded: openURL takes strict addresses only, and a home folder may
    // hold spaces or other characters an address must escape.
    openURL(QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded));
    show(Banner::Kind::info, QStringLiteral("还没有生成 ") + file.fileName() +
                                 QStringLiteral("，点「应用」后会写在这个文件夹里。"));
}

void AppModel::launch(Tool tool)
{
    const QString title = Tools::title(tool);
    if (const auto bundle = Tools::bundleID(tool); bundle && AppControl::installed(*bundle)) {
        AppControl::launch(*bundle);
        show(Banner::Kind::ok,
             QStringLiteral("已打开 ") + title + QStringLiteral("，配置已经写好，直接用就行。"));
        return;
    }
    if (const auto name = Tools::cliName(tool))
        startInTerminal(tool, *name);
}

QCoro::Task<> AppModel::startInTerminal(Tool tool, QString name)
{
    QPointer<AppModel> self(this);
    const std::optional<QString> path = AppControl::cliPath(name, m_shellReading);
    const QString title = Tools::title(tool);
    const QString command =
        QStringLiteral("cd ~ && ") + (path ? TerminalScript::quoted(*path) : name);
    QFuture<bool> opened = AppControl::runInTerminal(command, title, true, terminalEnvironment());
    const bool handedOver = co_await opened;
    if (!self)
        co_return;
    if (handedOver) {
        // What the user does in the terminal may change the start-up files.
        m_readWhenActive = true;
        show(Banner::Kind::ok, QStringLiteral("已在「终端」里启动 ") + title + u'。');
    } else {
        show(Banner::Kind::error,
             QStringLiteral("打不开「终端」，请自己打开终端输入 ") + name + u'。');
    }
}

void AppModel::install(Tool tool)
{
    if (const auto command = Tools::installCommand(tool))
        installInTerminal(tool, *command);
    else
        openURL(Tools::downloadURL(tool));
}

QCoro::Task<> AppModel::installInTerminal(Tool tool, QString command)
{
    QPointer<AppModel> self(this);
    const QString title = Tools::title(tool);
    QFuture<bool> opened = AppControl::runInTerminal(command, title, false, terminalEnvironment());
    const bool handedOver = co_await opened;
    if (!self)
        co_return;
    if (handedOver) {
        // What the script installs may change the start-up files.
        m_readWhenActive = true;
        show(Banner::Kind::info, QStringLiteral("已在「终端」里开始安装 ") + title +
                                     QStringLiteral("，装好后回来点「应用」。"));
        co_return;
    }
    show(Banner::Kind::error, QStringLiteral("打不开「终端」，请到接入文档复制安装命令手动运行。"));
    openURL(Tools::downloadURL(tool));
}

void AppModel::installOrDownload(Tool tool)
{
    if (Tools::installCommand(tool)) {
        install(tool);
        return;
    }
    openURL(Tools::downloadURL(tool));
    show(Banner::Kind::info, QStringLiteral("已打开 ") + Tools::title(tool) +
                                 QStringLiteral(" 的下载页，装好后回到这里，配置会自动生效。"));
}

void AppModel::fixShellEnv()
{
    Writer::ShellFix fix;
    try {
        fix = m_writer->fixShellEnv();
    } catch (const std::exception &error) {
        show(Banner::Kind::error, QStringLiteral("修改失败：") + errorText(error));
        return;
    }
    refreshLocal();
    // Backups exist only where a file was changed; a file left as it was is
    // named, since its lines stay in the list for the user to edit. A file
    // read at login changed what the whole desktop session carries: new
    // terminals start from that until the next login.
    QString text = QStringLiteral("已注释掉 ") + QString::number(fix.count);
    if (fix.count == 0)
        text += QStringLiteral(" 行环境变量。");
    else if (fix.login)
        text +=
            QStringLiteral(" 行环境变量（原文件已备份）。请注销后重新登录，只关掉终端窗口还不够。");
    else
        text += QStringLiteral(" 行环境变量（原文件已备份）。请关掉终端窗口重新打开。");
    if (!fix.unchanged.isEmpty()) {
        QStringList names;
        for (const QString &file : std::as_const(fix.unchanged))
            names.append(QStringLiteral("~/") + QFileInfo(file).fileName());
        text += names.join(QStringLiteral("、")) +
                QStringLiteral(" 没有改动：这里没法安全地自动注释，请手动注释掉列出的行。");
    }
    show(fix.unchanged.isEmpty() ? Banner::Kind::ok : Banner::Kind::error, text);
}
