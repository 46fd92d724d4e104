#include "ui/toolpage/InfoCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <QCoroTask>

#include "account/model/AppModel.h"
#include "engine/platform/Desktop.h"
#include "ui/vocabulary/AlertSheet.h"
#include "ui/vocabulary/Card.h"
#include "ui/vocabulary/ClearWidgets.h"
#include "ui/vocabulary/DestructiveButton.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/IconTile.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/PlainLinkButton.h"
#include "ui/vocabulary/SecondaryButton.h"
#include "ui/vocabulary/StyledButton.h"
#include "ui/vocabulary/TextLabel.h"
#include "ui/vocabulary/ViewText.h"
#include "ui/vocabulary/WrapLayout.h"

namespace {

QCoro::Task<> restoreTool(QPointer<AppModel> model, Tool tool)
{
    try {
        if (model)
            co_await model->restore(tool);
    } catch (...) {
        // The model reports every outcome through its banner.
    }
}

} // namespace

QList<InfoCard::Item> InfoCard::items(bool installed, bool connected, bool hasInstallCommand,
                                      bool hasBackup)
{
    QList<Item> result;
    if (!installed)
        result << (hasInstallCommand ? Item::install : Item::download) << Item::notInstalledNote
               << Item::recheck;
    if (installed && connected)
        result << Item::launch;
    result << Item::reveal;
    if (hasBackup)
        result << Item::restore;
    return result;
}

InfoCard::InfoCard(AppModel &model, Tool tool, const ToolStatus &status, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_tool(tool)
    , m_status(status)
{
    setObjectName(QStringLiteral("infoCard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new QWidget;
    outer->addWidget(new Card(card, false, this));

    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(
        new IconTile(Tools::symbol(tool), 20, Palette::brand(), 42, 10, Palette::brandSoft(), card),
        0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    QLabel *writes =
        ViewText::wrapping(Tools::whatItWrites(tool), 13, Palette::ink(), QFont::Normal, card);
    writes->setObjectName(QStringLiteral("whatItWrites"));
    column->addWidget(writes);
    m_actions = new QWidget(card);
    m_actions->setObjectName(QStringLiteral("infoActions"));
    // The row wraps so that no action is cut at the narrowest window.
    new WrapLayout(14, m_actions);
    column->addWidget(m_actions);
    m_readingNote = ViewText::wrapping(QString(), 11.5, Palette::warn(), QFont::Normal, card);
    m_readingNote->setObjectName(QStringLiteral("shellReadingNote"));
    column->addWidget(m_readingNote);
    m_lastApplied = ViewText::wrapping(QString(), 11.5, Palette::muted(), QFont::Normal, card);
    m_lastApplied->setObjectName(QStringLiteral("lastApplied"));
    column->addWidget(m_lastApplied);
    row->addLayout(column, 1);

    connect(&m_model, &AppModel::cliInstalledChanged, this, &InfoCard::refresh);
    connect(&m_model, &AppModel::shellReadingChanged, this, &InfoCard::showReadingNote);
    showReadingNote();
    // A re-apply of the same key leaves the statuses as they were but writes
    // a new apply record.
    connect(&m_model, &AppModel::localStateRead, this, &InfoCard::refresh);
    refresh();
}

void InfoCard::setStatus(const ToolStatus &status)
{
    m_status = status;
    refresh();
}

void InfoCard::refresh()
{
    const bool installed = m_model.isInstalled(m_tool);
    const QList<Item> wanted =
        items(installed, m_status.connected, Tools::installCommand(m_tool).has_value(),
              m_model.writer().hasBackup(m_tool));
    if (wanted != m_shown || m_shownConnected != m_status.connected || m_shown.isEmpty()) {
        clearWidgets(m_actions);
        for (Item item : wanted)
            m_actions->layout()->addWidget(makeItem(item));
        m_shown = wanted;
        m_shownConnected = m_status.connected;
    }
    const std::optional<QString> last = m_model.writer().lastApplied(m_tool);
    m_lastApplied->setText(last ? QStringLiteral("上次由工具箱应用：") + *last : QString());
    m_lastApplied->setVisible(last.has_value());
}

void InfoCard::showReadingNote()
{
    // What the card says about installing then comes from the usual install
    // folders and the session's search path only.
    const ShellReading &reading = m_model.shellReading();
    QString text;
    if (Tools::cliName(m_tool) && reading.outcome == ShellReading::Outcome::timedOut) {
        const auto seconds = (reading.limit.count() + 999) / 1000;
        text = QStringLiteral("终端的启动配置运行超过 ") + QString::number(seconds) +
               QStringLiteral(" 秒还没结束，这里只按常用安装位置和当前会话的 PATH 检测。");
    } else if (Tools::cliName(m_tool) && reading.outcome == ShellReading::Outcome::failed) {
        text =
            QStringLiteral("没能读到终端的启动配置，这里只按常用安装位置和当前会话的 PATH 检测。");
    }
    m_readingNote->setText(text);
    m_readingNote->setVisible(!text.isEmpty());
}

QWidget *InfoCard::makeItem(Item item)
{
    const QString title = Tools::title(m_tool);
    auto link = [this](const QString &name, const QString &text, const QString &symbol,
                       const QFont &font) {
        auto *button = new StyledButton(PlainLinkButton(), text, m_actions);
        button->setObjectName(name);
        button->setSymbol(symbol);
        button->setSpacing(4);
        button->setFont(font);
        return button;
    };
    switch (item) {
    case Item::install: {
        auto *button =
            link(QStringLiteral("installButton"), QStringLiteral("一键安装 ") + title,
                 QStringLiteral("arrow.down.circle"), Fonts::system(12.5, QFont::Medium));
        connect(button, &QAbstractButton::clicked, this, [this] { m_model.install(m_tool); });
        return button;
    }
    case Item::download: {
        auto *button =
            link(QStringLiteral("downloadButton"), QStringLiteral("下载 ") + title,
                 QStringLiteral("arrow.down.circle"), Fonts::system(12.5, QFont::Medium));
        connect(button, &QAbstractButton::clicked, this,
                [this] { openURL(Tools::downloadURL(m_tool)); });
        return button;
    }
    case Item::notInstalledNote: {
        QLabel *note =
            new TextLabel(m_status.connected ? QStringLiteral("配置已写好，装好后打开就能用")
                                             : QStringLiteral("还没有安装"),
                          12, Palette::warn(), QFont::Normal, m_actions);
        note->setObjectName(QStringLiteral("installNote"));
        return note;
    }
    case Item::recheck: {
        auto *button = link(QStringLiteral("recheckButton"), QStringLiteral("已经装好了？重新检测"),
                            QStringLiteral("arrow.clockwise"), Fonts::system(12.5));
        connect(button, &QAbstractButton::clicked, this, [this] { m_model.recheck(m_tool); });
        return button;
    }
    case Item::launch: {
        auto *button = link(QStringLiteral("launchButton"), QStringLiteral("启动 ") + title,
                            QStringLiteral("play.circle"), Fonts::system(12.5, QFont::DemiBold));
        connect(button, &QAbstractButton::clicked, this, [this] { m_model.launch(m_tool); });
        return button;
    }
    case Item::reveal: {
#if defined(Q_OS_MACOS)
        const QString text = QStringLiteral("在访达中显示配置文件");
#else
        const QString text = QStringLiteral("在文件管理器中显示配置文件");
#endif
        auto *button = link(QStringLiteral("revealButton"), text, QStringLiteral("folder"),
                            Fonts::system(12.5));
        connect(button, &QAbstractButton::clicked, this, [this] { m_model.reveal(m_tool); });
        return button;
    }
    case Item::restore: {
        auto *button = link(QStringLiteral("restoreButton"), QStringLiteral("恢复应用前的配置"),
                            QStringLiteral("arrow.uturn.backward"), Fonts::system(12.5));
        connect(button, &QAbstractButton::clicked, this, &InfoCard::askRestore);
        return button;
    }
    }
    return nullptr;
}

void InfoCard::askRestore()
{
    if (m_confirmRestore)
        return;
    const QString title = Tools::title(m_tool);
    auto *sheet =
        new AlertSheet(QStringLiteral("恢复 ") + title + QStringLiteral(" 的配置？"),
                       QStringLiteral("会把配置文件恢复成上一次点「应用」之前的样子。"), this);
    sheet->setObjectName(QStringLiteral("restoreConfirm"));
    // "取消" holds the focus when it opens, so Return never restores by
    // accident; "恢复" is drawn as the destructive choice.
    auto *cancel = sheet->addButton(SecondaryButton(true), QStringLiteral("取消"), Sheet::Rejected);
    cancel->setObjectName(QStringLiteral("cancelRestoreButton"));
    auto *restore =
        sheet->addButton(DestructiveButton(true), QStringLiteral("恢复"), Sheet::Accepted);
    restore->setObjectName(QStringLiteral("confirmRestoreButton"));
    sheet->setFirstFocus(cancel);
    m_confirmRestore = sheet;
    const Tool tool = m_tool;
    QPointer<AppModel> model(&m_model);
    connect(sheet, &Sheet::finished, sheet, [sheet, tool, model](int result) {
        if (result == Sheet::Accepted)
            restoreTool(model, tool);
        sheet->deleteLater();
    });
    sheet->open();
}
