/*
 * Parameterised check of ToolPage for three kinds of tool in the states a user meets. For each
 * PageCase, the fixture's enter drives the service and model into the named State, a page is built
 * and settled, and its pill text and the visible controls of the information card's action row are
 * compared with the case. Each page is also rendered to an image named after the case. The
 * instantiation at the end lists the cases and uses each case's name as its test name.
 */
#include "ui/toolpage/ToolPage.h"

#include <ostream>

#include <QLabel>

#include "tests/ui/Render.h"
#include "tests/ui/ViewFixture.h"
#include "ui/toolpage/InfoCard.h"
#include "ui/toolpage/StatusPill.h"
#include "ui/vocabulary/StyledButton.h"

namespace {

// Setup states known to enter; every state but missing starts by installing the tool.
enum class State
{
    missing,
    installed,
    connected,
    otherHost,
    sealed,
};

struct PageCase
{
    const char *name;
    Tool tool;
    State state;
    // Expected text of the page's statusLabel.
    QString pill;
    QStringList actions; // object names of the action row, in order
};

// Names the case in test listings.
void PrintTo(const PageCase &c, std::ostream *out)
{
    *out << c.name;
}

// Collects, in child order, the object names of the direct widget children of infoActions that are
// visible within that row. Unnamed widgets are skipped, so the result compares directly with
// PageCase::actions, and isVisibleTo(row) judges visibility relative to the row rather than to a
// shown window.
QStringList actionNames(const QWidget *page)
{
    QStringList names;
    const QWidget *row = page->findChild<QWidget *>(QStringLiteral("infoActions"));
    for (const QObject *item : row->children()) {
        const auto *widget = qobject_cast<const QWidget *>(item);
        if (widget && !widget->objectName().isEmpty() && widget->isVisibleTo(row))
            names << widget->objectName();
    }
    return names;
}

} // namespace

class ToolPageStateTest : public ViewTest, public testing::WithParamInterface<PageCase>
{
protected:
    // Maps a State to the fixture calls that produce it; where two calls are made, install always
    // comes first.
    void enter(Tool tool, State state)
    {
        switch (state) {
        case State::missing:
            refresh();
            break;
        case State::installed:
            install(tool);
            break;
        case State::connected:
            install(tool);
            connect(tool);
            break;
        case State::otherHost:
            install(tool);
            pointElsewhere(tool);
            break;
        case State::sealed:
            install(tool);
            seal(tool);
            break;
        }
    }
};

// Each kind of tool (desktop application, command, Claude Code) in each state
// a user meets: the pill's words and the information card's actions.
TEST_P(ToolPageStateTest, PillAndActions)
{
    const PageCase &c = GetParam();
    makeModel();
    enter(c.tool, c.state);
    ToolPage page(model(), c.tool);
    settle(&page);
    EXPECT_EQ(child<QLabel>(&page, QStringLiteral("statusLabel"))->text(), c.pill);
    EXPECT_EQ(actionNames(&page), c.actions);
    if (c.state == State::sealed) {
        // The key cannot be read back; the apply record still names it.
        EXPECT_FALSE(model().statuses().value(c.tool).key.has_value());
        EXPECT_TRUE(shows(&page, QStringLiteral("statusKey")));
    }
    // Rendered at 780 by 720 as a visual record named after the case.
    renderWidget(&page, QStringLiteral("ToolPage-") + QString::fromLatin1(c.name), {780, 720});
}

namespace {

const QString reveal = QStringLiteral("revealButton");
const QString restore = QStringLiteral("restoreButton");
// The two missing-state rows differ only in their first control: the desktop application gets a
// download button, and the command and Claude Code kinds get an install button.
const QStringList missingInstall{QStringLiteral("installButton"), QStringLiteral("installNote"),
                                 QStringLiteral("recheckButton"), reveal};
const QStringList missingDownload{QStringLiteral("downloadButton"), QStringLiteral("installNote"),
                                  QStringLiteral("recheckButton"), reveal};
// Launch, reveal and restore appear for a connected tool and for the sealed desktop one; a tool
// using another host shows only reveal and restore, and an installed but unconnected one only
// reveal.
const QStringList launch{QStringLiteral("launchButton"), reveal, restore};
const QString notConnected = QStringLiteral("尚未接入");
// The stand-in serves on 127.0.0.1, not on the built-in site's host.
const QString qorvex = QStringLiteral("已接入 127.0.0.1");
const QString other = QStringLiteral("当前使用：other.example");

} // namespace

// Only the desktop application is run in the sealed state. The name generator turns each case name
// into the test name suffix, so gtest needs the names unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ToolPageStateTest,
    testing::Values(
        PageCase{"desktopMissing", Tool::claudeDesktop, State::missing, notConnected,
                 missingDownload},
        PageCase{"desktopInstalled", Tool::claudeDesktop, State::installed, notConnected, {reveal}},
        PageCase{"desktopConnected", Tool::claudeDesktop, State::connected, qorvex, launch},
        PageCase{
            "desktopElsewhere", Tool::claudeDesktop, State::otherHost, other, {reveal, restore}},
        PageCase{"desktopSealed", Tool::claudeDesktop, State::sealed, qorvex, launch},
        PageCase{"commandMissing", Tool::geminiCli, State::missing, notConnected, missingInstall},
        PageCase{"commandInstalled", Tool::geminiCli, State::installed, notConnected, {reveal}},
        PageCase{"commandConnected", Tool::geminiCli, State::connected, qorvex, launch},
        PageCase{"commandElsewhere", Tool::geminiCli, State::otherHost, other, {reveal, restore}},
        PageCase{"claudeCodeMissing", Tool::claudeCode, State::missing, notConnected,
                 missingInstall},
        PageCase{"claudeCodeInstalled", Tool::claudeCode, State::installed, notConnected, {reveal}},
        PageCase{"claudeCodeConnected", Tool::claudeCode, State::connected, qorvex, launch},
        PageCase{
            "claudeCodeElsewhere", Tool::claudeCode, State::otherHost, other, {reveal, restore}}),
    [](const testing::TestParamInfo<PageCase> &param) { return std::string(param.param.name); });
