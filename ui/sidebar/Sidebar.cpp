/*
 * Assembles the sidebar column once, in the constructor: a scroll area with the header, one row
 * per tool and the account rows, then the version row, a one-pixel line and the account footer.
 * Every row is stored in m_rows under its Page. updateSelection and updateToolRows walk that map
 * when the model reports a page, status or install change. Row clicks and the footer menu's page
 * items follow the same chooser rule, which is why setPageChooser passes the chooser to both.
 * toolRowFacts keeps the rule for badges and quick actions apart from the widgets.
 */
#include "ui/sidebar/Sidebar.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "account/model/AppModel.h"
#include "account/model/WebPage.h"
#include "engine/catalogue/Settings.h"
#include "ui/sidebar/AccountFooter.h"
#include "ui/sidebar/SidebarRow.h"
#include "ui/update/VersionRow.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/LogoView.h"
#include "ui/vocabulary/OverlayScrollBar.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/TextLabel.h"
#include "ui/vocabulary/ViewText.h"

namespace {

// A muted section heading; above is the extra top margin, 0 for the first section and 14 for the
// account section.
QWidget *sectionTitle(const QString &text, int above, QWidget *parent)
{
    QLabel *title = new TextLabel(text, 11.5, Palette::muted(), QFont::DemiBold, parent);
    title->setContentsMargins(22, above, 22, 6);
    return title;
}

QWidget *header(QWidget *parent)
{
    auto *header = new QWidget(parent);
    header->setObjectName(QStringLiteral("sidebarHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(18, 34, 18, 22);
    row->setSpacing(10);
    auto *logo = new LogoView(34, header);
    // The logo joins the row only when it has an image; otherwise the header starts with the text
    // lines.
    if (logo->hasImage())
        row->addWidget(logo);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(1);
    lines->addWidget(
        new TextLabel(QStringLiteral("qorvex"), 16, Palette::ink(), QFont::Bold, header));
    lines->addWidget(new TextLabel(QStringLiteral("一键配置工具箱"), 11.5, Palette::muted(),
                                   QFont::Normal, header));
    row->addLayout(lines, 1);
    return header;
}

} // namespace

// Example: installed and connected gives the badge and no action; not installed with an install
// command gives the install word; not installed without one gives the download word; installed but
// not connected gives neither.
Sidebar::ToolRowFacts Sidebar::toolRowFacts(bool installed, bool connected, bool hasInstallCommand)
{
    ToolRowFacts facts;
    if (installed && connected)
        facts.badge = QStringLiteral("已接入");
    if (!installed)
        facts.action2 = hasInstallCommand ? QStringLiteral("安装") : QStringLiteral("下载");
    return facts;
}

Sidebar::Sidebar(AppModel &model, Updater &updater, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("sidebar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The rows scroll only when the window is too short to hold them all.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sidebarRows"));
    // Tab goes through the rows, not the view around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    // A still picture shows the rows without a scroll bar; otherwise the bar
    // lies over the rows and never narrows them.
    if (SNAPSHOT_MODE())
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else
        OverlayScrollBar::attach(scroll);
    auto *rows = new QWidget;
    auto *list = new QVBoxLayout(rows);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    list->addWidget(header(rows));
    list->addWidget(sectionTitle(QStringLiteral("本地工具"), 0, rows));
    for (Tool tool : Tools::allCases) {
        SidebarRow *row = addRow(rows, Page::ofTool(tool), Tools::title(tool), Tools::symbol(tool));
        // Each tool row's quick action asks the model to install or download its own tool, which
        // the lambda holds by value.
        connect(row, &SidebarRow::action2Triggered, this,
                [this, tool] { m_model.installOrDownload(tool); });
        list->addWidget(row);
    }
    list->addWidget(sectionTitle(QStringLiteral("账户"), 14, rows));
    // The keys row has no web page and no tool; it sits between the tool rows and the web page
    // rows.
    list->addWidget(addRow(rows, Page::keys(), QStringLiteral("API 密钥"), QStringLiteral("key")));
    for (WebPage web : WebPages::allCases)
        list->addWidget(
            addRow(rows, Page::ofWeb(web), WebPages::title(web), WebPages::symbol(web)));
    list->addStretch(1);
    scroll->setWidget(rows);
    // Set after setWidget, which turns it on: the sidebar paints its own colour.
    rows->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    // The version row and the footer sit outside the scroll area, so they stay in view however far
    // the rows scroll.
    auto *version = new VersionRow(updater, this);
    version->setContentsMargins(16, 0, 16, 8);
    column->addWidget(version);
    auto *hairline = new QWidget(this);
    hairline->setFixedHeight(1);
    // The hairline is a plain widget that fills itself with its palette's Window colour, set here
    // to the line colour.
    hairline->setAutoFillBackground(true);
    QPalette linePalette = hairline->palette();
    linePalette.setColor(QPalette::Window, Palette::line());
    hairline->setPalette(linePalette);
    column->addWidget(hairline);
    m_footer = new AccountFooter(m_model, this);
    m_footer->setContentsMargins(16, 14, 16, 14);
    column->addWidget(m_footer);

    // Status and install changes each re-derive every tool row; the two calls below bring
    // selection and tool rows in line with the model's state at construction.
    connect(&m_model, &AppModel::pageChanged, this, &Sidebar::updateSelection);
    connect(&m_model, &AppModel::statusesChanged, this, &Sidebar::updateToolRows);
    connect(&m_model, &AppModel::cliInstalledChanged, this, &Sidebar::updateToolRows);
    updateSelection();
    updateToolRows();
}

SidebarRow *Sidebar::addRow(QWidget *parent, const Page &page, const QString &title,
                            const QString &symbol)
{
    auto *row = new SidebarRow(title, symbol, parent);
    // The map is the only way later updates reach a row, so every row made here is registered
    // under its page.
    m_rows.insert(page, row);
    // Object names come from the page kind and, for tools and web pages, the raw value, so each
    // row gets a name that does not change between runs.
    switch (page.kind()) {
    case Page::Kind::tool:
        row->setObjectName(QStringLiteral("toolRow_") + Tools::rawValue(page.tool()));
        break;
    case Page::Kind::keys:
        row->setObjectName(QStringLiteral("keysRow"));
        break;
    case Page::Kind::web:
        row->setObjectName(QStringLiteral("webRow_") + WebPages::rawValue(page.web()));
        break;
    }
    // The page is held by value, so each row keeps choosing the page it was built for.
    connect(row, &QAbstractButton::clicked, this, [this, page] { choose(page); });
    return row;
}

void Sidebar::setPageChooser(const PageChooser &chooser)
{
    m_chooser = chooser;
    // The footer gets the same chooser, so its menu's pages take the same path as the rows.
    m_footer->setPageChooser(chooser);
}

void Sidebar::choose(const Page &page)
{
    if (m_chooser)
        m_chooser(page);
    else
        m_model.setPage(page);
}

void Sidebar::updateSelection()
{
    const Page current = m_model.page();
    // The row whose page equals the model's page is selected and every other row is cleared; if no
    // row has that page, none shows as selected.
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        it.value()->setSelected(it.key() == current);
}

void Sidebar::updateToolRows()
{
    for (Tool tool : Tools::allCases) {
        const auto status = m_model.statuses().constFind(tool);
        // A tool missing from the statuses counts as not connected.
        const bool connected = status != m_model.statuses().cend() && status->connected;
        const ToolRowFacts facts = toolRowFacts(m_model.isInstalled(tool), connected,
                                                Tools::installCommand(tool).has_value());
        // The constructor made a row for each tool in Tools::allCases, so this lookup finds one
        // for every tool in the loop.
        SidebarRow *row = m_rows.value(Page::ofTool(tool));
        row->setBadge(facts.badge);
        row->setAction2(facts.action2);
    }
}

void Sidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The column paints its own background; the scroll viewport and the rows widget had auto-fill
    // turned off, so this colour shows through them.
    painter.fillRect(rect(), Palette::sidebarBG());
}
