#include "ui/window/RootView.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>

#include "tests/ui/BridgeListening.h"
#include "tests/ui/FocusWalk.h"
#include "tests/ui/Render.h"
#include "tests/ui/ViewFixture.h"
#include "tests/ui/window/WindowFixture.h"
#include "ui/keys/CreateKeySheet.h"
#include "ui/keys/GroupRow.h"
#include "ui/keys/KeysPage.h"
#include "ui/sidebar/Sidebar.h"
#include "ui/sidebar/SidebarDivider.h"
#include "ui/toolpage/ToolPage.h"
#include "ui/update/UpdateSheet.h"
#include "ui/vocabulary/AlertSheet.h"
#include "ui/vocabulary/PrimaryButton.h"
#include "ui/vocabulary/ReadingOrder.h"
#include "ui/vocabulary/SheetHost.h"
#include "ui/window/BannerView.h"
#include "ui/window/WebPageFactory.h"
#include "updater/Updater.h"

class RootViewTest : public WindowTest
{
protected:
    void TearDown() override
    {
        closeWindow();
        WebPageFactory::setMaker({});
        WindowTest::TearDown();
    }
    RootView &root() { return window({1040, 720}); }
};

// The divider's drag is clamped to 200...420 and every change is stored; a
// stored width outside the range is shown as stored until the next drag.
TEST_F(RootViewTest, DividerDragClampsAndPersists)
{
    makeModel();
    RootView &view = root();
    EXPECT_EQ(view.minimumSize(), QSize(900, 620));
    EXPECT_EQ(sidebarWidth(), 250);
    drag(500);
    EXPECT_EQ(sidebarWidth(), 420);
    EXPECT_DOUBLE_EQ(QSettings().value(QStringLiteral("sidebarWidth")).toDouble(), 420);
    drag(-500);
    EXPECT_EQ(sidebarWidth(), 200);
    EXPECT_DOUBLE_EQ(QSettings().value(QStringLiteral("sidebarWidth")).toDouble(), 200);
    drag(0.4); // under a point: no drag
    EXPECT_EQ(sidebarWidth(), 200);

    QSettings().setValue(QStringLiteral("sidebarWidth"), 100);
    RootView &again = root();
    EXPECT_EQ(sidebarWidth(), 100);
    drag(5);
    EXPECT_EQ(sidebarWidth(), 200);
    EXPECT_EQ(again.findChild<QWidget *>(QStringLiteral("detailArea"))->x(), 200 + 1);
}

// A newer banner replaces the shown one; the close button removes it; an
// error banner carries the triangle.
TEST_F(RootViewTest, Banners)
{
    makeModel();
    RootView &view = root();
    EXPECT_EQ(view.bannerView(), nullptr);
    model().show(Banner::Kind::ok, QStringLiteral("已应用"));
    ASSERT_NE(view.bannerView(), nullptr);
    EXPECT_EQ(child<QLabel>(view.bannerView(), QStringLiteral("bannerText"))->text(),
              QStringLiteral("已应用"));
    // 560 wide inside a wide enough page area, centred.
    EXPECT_EQ(view.bannerView()->width() - 2 * BannerView::shadowMargin, 560);

    model().show(Banner::Kind::error,
                 QStringLiteral("写入失败：磁盘已满。这段说明很长，会在横幅里换行显示，而不会被截断"
                                "，用户能读到整句话的每一个字。"));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.findChildren<BannerView *>(QStringLiteral("banner")).size(), 1);
    EXPECT_EQ(view.bannerView()->banner().kind, Banner::Kind::error);
    EXPECT_EQ(child<QLabel>(view.bannerView(), QStringLiteral("bannerSymbol"))->objectName(),
              QStringLiteral("bannerSymbol"));
    renderWidget(&view, QStringLiteral("RootView-banner"), {1040, 720});

    clickCentre(child<QAbstractButton>(view.bannerView(), QStringLiteral("bannerClose")));
    EXPECT_FALSE(model().banner().has_value());
    EXPECT_EQ(view.bannerView(), nullptr);
}

// While a screen reader listens, a banner is a notification named by its
// text (announced as it appears, see the notice's test), with its close
// button below it; the model keeps banners longer while the reader listens.
TEST_F(RootViewTest, BannerIsAnnouncedWhileAReaderListens)
{
    makeModel();
    RootView &view = root();
    EXPECT_FALSE(model().assistiveToolOn());
    {
        const BridgeListening bridge;
        EXPECT_TRUE(model().assistiveToolOn());
        model().show(Banner::Kind::ok, QStringLiteral("已把「默认」应用到 Claude Code"));
        BannerView *banner = view.bannerView();
        ASSERT_NE(banner, nullptr);
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(banner);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->role(), QAccessible::Notification);
        EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("已把「默认」应用到 Claude Code"));
        ASSERT_EQ(read->childCount(), 1);
        EXPECT_EQ(read->child(0)->text(QAccessible::Name), QStringLiteral("关闭"));
    }
    EXPECT_FALSE(model().assistiveToolOn());
}

// The page area follows the model's page; choosing another tool builds a
// fresh page, choosing the same keeps it; web pages come from the factory.
TEST_F(RootViewTest, PagesAndWebFactory)
{
    makeModel();
    int made = 0;
    WebPageFactory::setMaker([&made](WebPage page, AppModel &, QWidget *parent) {
        ++made;
        auto *view = new QLabel(WebPages::title(page), parent);
        view->setObjectName(QStringLiteral("fakeWebView"));
        return view;
    });
    RootView &view = root();
    EXPECT_EQ(made, 0);
    auto *first = qobject_cast<ToolPage *>(view.currentPage());
    ASSERT_NE(first, nullptr);
    model().setPage(Page::ofTool(Tool::claudeCode));
    EXPECT_EQ(view.currentPage(), first);
    model().setPage(Page::ofTool(Tool::codex));
    ASSERT_NE(qobject_cast<ToolPage *>(view.currentPage()), nullptr);
    EXPECT_EQ(qobject_cast<ToolPage *>(view.currentPage())->tool(), Tool::codex);
    model().setPage(Page::ofWeb(WebPage::docs));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(view.currentPage()->objectName(), QStringLiteral("fakeWebView"));
    model().setPage(Page::ofWeb(WebPage::docs));
    EXPECT_EQ(made, 1);
    WebPageFactory::setMaker({});
    model().setPage(Page::ofWeb(WebPage::contact));
    EXPECT_EQ(view.currentPage()->objectName(), QStringLiteral("webPlaceholder"));
}

// The sheet opens when the updater asks for it; closing it clears the ask.
TEST_F(RootViewTest, UpdateSheetFollowsShowDialog)
{
    makeModel();
    RootView &view = root();
    EXPECT_EQ(view.updateSheet(), nullptr);
    UpdateInfo update;
    update.version = QStringLiteral("9.9.9");
    updater.setAvailable(update);
    updater.setShowDialog(true);
    ASSERT_NE(view.updateSheet(), nullptr);
    EXPECT_TRUE(view.updateSheet()->isVisible());
    EXPECT_EQ(view.sheetHost()->current(), view.updateSheet());
    view.updateSheet()->reject();
    EXPECT_FALSE(updater.showDialog());
    EXPECT_EQ(view.updateSheet(), nullptr);

    updater.setShowDialog(true);
    ASSERT_NE(view.updateSheet(), nullptr);
    updater.setShowDialog(false);
    EXPECT_EQ(view.updateSheet(), nullptr);
}

QString focusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("-");
}

// The update sheet in the window: opened from the version chip it takes
// the focus to 立即更新 and keeps Tab among its controls; the sidebar under
// it takes no click; it follows the phases; Escape does nothing while busy
// and closes it otherwise (the updater stops asking), the focus back on the
// chip.
TEST_F(RootViewTest, UpdateSheetInTheWindow)
{
    makeModel();
    RootView &view = root();
    ASSERT_TRUE(activate(&view));
    UpdateInfo update;
    update.version = QStringLiteral("9.9.9");
    update.notes = {QStringLiteral("更快的启动")};
    updater.setAvailable(update);
    QApplication::processEvents();
    auto *chip = child<QAbstractButton>(&view, QStringLiteral("updateChip"));
    chip->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chip, Qt::Key_Space);
    UpdateSheet *sheet = view.updateSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(view.isAncestorOf(sheet));
    EXPECT_EQ(focusName(), QStringLiteral("updateButton"));
    EXPECT_EQ(tabWalk(3), (QStringList{QStringLiteral("skipButton"), QStringLiteral("laterButton"),
                                       QStringLiteral("updateButton")}));
    renderAsShown(&view, QStringLiteral("RootView-update-sheet"));

    const QWidget *keysRow = child<QWidget>(&view, QStringLiteral("keysRow"));
    QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {},
                      keysRow->mapTo(&view, keysRow->rect().center()));
    EXPECT_EQ(model().page(), Page::ofTool(Tool::claudeCode));

    QWidget *panel = view.sheetHost()->panel();
    const int idleHeight = panel->height();
    updater.setPhase(Updater::Phase::downloading(0.42));
    QApplication::processEvents();
    EXPECT_TRUE(shows(sheet, QStringLiteral("updateProgress")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(updater.showDialog());
    EXPECT_TRUE(sheet->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == sheet);
    updater.setPhase(Updater::Phase::manual(QStringLiteral("请手动安装。\n第二行说明。")));
    QApplication::processEvents();
    EXPECT_NE(panel->height(), idleHeight);
    EXPECT_EQ(focusName(), QStringLiteral("okButton"));
    updater.setPhase(Updater::Phase::idle());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(updater.showDialog());
    EXPECT_EQ(view.updateSheet(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), chip);
}

// The create-key sheet of the keys page in the window: it opens on the name
// field; Return does nothing until a name and a group are chosen, then
// creates, and the focus goes back to 创建密钥; Escape cancels.
TEST_F(RootViewTest, CreateKeySheetInTheWindow)
{
    loggedInModel();
    RootView &view = root();
    ASSERT_TRUE(activate(&view));
    model().setPage(Page::keys());
    QApplication::processEvents();
    auto *page = qobject_cast<KeysPage *>(view.currentPage());
    ASSERT_NE(page, nullptr);
    auto *opener = child<QAbstractButton>(page, QStringLiteral("createKeyButton"));
    opener->setFocus(Qt::TabFocusReason);
    QTest::keyClick(opener, Qt::Key_Space);
    ASSERT_NE(page->sheet(), nullptr);
    EXPECT_EQ(view.sheetHost()->current(), page->sheet());
    EXPECT_EQ(focusName(), QStringLiteral("nameField"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return page->sheet() == nullptr; }));
    EXPECT_EQ(QApplication::focusWidget(), opener);

    QTest::keyClick(opener, Qt::Key_Space);
    CreateKeySheet *sheet = page->sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !sheet->findChildren<GroupRow *>().isEmpty(); }));
    auto *name = child<QLineEdit>(sheet, QStringLiteral("nameField"));
    QTest::keyClicks(name, QStringLiteral("typed key"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(sheet->isOpen());
    sheet->findChildren<GroupRow *>().first()->click();
    name->setFocus(Qt::TabFocusReason);
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return page->sheet() == nullptr; }));
    EXPECT_EQ(QApplication::focusWidget(), opener);
    EXPECT_TRUE(waitUntil([&] {
        return std::any_of(model().keys().begin(), model().keys().end(), [](const APIKey &key) {
            return key.name == QStringLiteral("typed key");
        });
    }));
}

// Becoming active again re-reads every tool's files; the first show loads
// the keys and runs the one-click setup.
TEST_F(RootViewTest, ActivationRefreshesAndFirstShowLoadsKeys)
{
    makeModel();
    logIn();
    service.clearRequests();
    root();
    EXPECT_TRUE(
        waitUntil([&] { return !service.requestsTo(QStringLiteral("/api/v1/keys")).isEmpty(); }));

    EXPECT_FALSE(model().statuses().value(Tool::claudeCode).connected);
    home.write(QStringLiteral(".claude/settings.json"),
               "{\"env\": {\"ANTHROPIC_BASE_URL\": \"" + model().base(Tool::claudeCode).toUtf8() +
                   "\", \"ANTHROPIC_AUTH_TOKEN\": \"qx-abcdefghijklmnop\"}}\n");
    QMetaObject::invokeMethod(qApp, "applicationStateChanged",
                              Q_ARG(Qt::ApplicationState, Qt::ApplicationActive));
    EXPECT_TRUE(waitUntil([&] { return model().statuses().value(Tool::claudeCode).connected; }));
}

// A key created just as a waiting update sheet opens: the banner telling so
// lies above the dimming, beside or below the sheet's panel, readable and
// read by assistive tools, while the page under the sheet is not. Once both
// sheets close the focus is back on 创建密钥.
TEST_F(RootViewTest, BannerStaysReadableOverASheet)
{
    loggedInModel();
    RootView &view = root();
    ASSERT_TRUE(activate(&view));
    model().setPage(Page::keys());
    QApplication::processEvents();
    auto *page = qobject_cast<KeysPage *>(view.currentPage());
    ASSERT_NE(page, nullptr);
    auto *opener = child<QAbstractButton>(page, QStringLiteral("createKeyButton"));
    opener->setFocus(Qt::TabFocusReason);
    QTest::keyClick(opener, Qt::Key_Space);
    CreateKeySheet *sheet = page->sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !sheet->findChildren<GroupRow *>().isEmpty(); }));
    auto *name = child<QLineEdit>(sheet, QStringLiteral("nameField"));
    QTest::keyClicks(name, QStringLiteral("fresh key"));
    sheet->findChildren<GroupRow *>().first()->click();
    name->setFocus(Qt::TabFocusReason);
    // The update offer comes while the name field has the focus: it waits.
    UpdateInfo update;
    update.version = QStringLiteral("9.9.9");
    updater.setAvailable(update);
    updater.setShowDialog(true);
    QApplication::processEvents();
    ASSERT_NE(view.updateSheet(), nullptr);
    EXPECT_EQ(view.sheetHost()->current(), sheet);
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return view.sheetHost()->current() == view.updateSheet(); }));
    ASSERT_TRUE(waitUntil([&] { return view.bannerView() != nullptr; }));
    BannerView *banner = view.bannerView();
    EXPECT_EQ(banner->banner().text, QStringLiteral("密钥「fresh key」已创建"));
    const QObjectList layers = view.children();
    EXPECT_GT(layers.indexOf(banner), layers.indexOf(view.sheetHost()));
    const QRect card = banner->geometry().marginsRemoved(
        QMargins(BannerView::shadowMargin, BannerView::shadowMargin, BannerView::shadowMargin,
                 BannerView::shadowMargin));
    EXPECT_FALSE(card.intersects(view.sheetHost()->panel()->geometry()));
    EXPECT_TRUE(view.rect().contains(card));
    EXPECT_TRUE(banner->isEnabled());
    QStringList parts;
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&view);
    for (int i = 0; i < read->childCount(); ++i)
        parts << read->child(i)->object()->objectName();
    EXPECT_EQ(parts, (QStringList{QStringLiteral("sheetHost"), QStringLiteral("banner")}));
    EXPECT_FALSE(opener->isEnabled());
    renderAsShown(&view, QStringLiteral("RootView-banner-over-sheet"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(updater.showDialog());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), opener);
    EXPECT_TRUE(opener->isEnabled());
}

// The banner's card in the window, without its shadow.
QRect bannerCard(const BannerView *banner)
{
    const int m = BannerView::shadowMargin;
    return banner->geometry().marginsRemoved(QMargins(m, m, m, m));
}

// A banner that comes while a sheet shows stands below the sheet's panel;
// once the sheet closes it is back at its usual place at the top, whether
// the sheet closed while the banner slid in (Return creates a key: the
// banner comes, the sheet closes) or after.
TEST_F(RootViewTest, BannerBackInPlaceWhenTheSheetCloses)
{
    loggedInModel();
    // Banners stay until the test is done with them.
    AppModel::Timings timings = model().timings();
    timings.okBanner = timings.errorBanner = std::chrono::minutes(1);
    model().setTimings(timings);
    RootView &view = root();
    view.setBannerAnimationMs(200);
    ASSERT_TRUE(activate(&view));
    // 14 below the window's top edge.
    const int usualTop = 14;
    // The start-up's one-click setup tells what it did: that banner first.
    ASSERT_TRUE(waitUntil([&] { return model().banner().has_value(); }));
    QTest::qWait(400);
    EXPECT_EQ(bannerCard(view.bannerView()).top(), usualTop);
    model().setBanner(std::nullopt);

    auto *sheet = new AlertSheet(QStringLiteral("说明"), QString(), &view);
    sheet->addButton(PrimaryButton(true), QStringLiteral("确定"), Sheet::Accepted);
    sheet->open();
    model().show(Banner::Kind::ok, QStringLiteral("已应用"));
    QTest::qWait(400);
    ASSERT_NE(view.bannerView(), nullptr);
    EXPECT_GE(bannerCard(view.bannerView()).top(), view.sheetHost()->panel()->geometry().bottom());
    sheet->accept();
    QTest::qWait(50);
    EXPECT_EQ(bannerCard(view.bannerView()).top(), usualTop);
    delete sheet;

    model().setPage(Page::keys());
    QApplication::processEvents();
    auto *page = qobject_cast<KeysPage *>(view.currentPage());
    ASSERT_NE(page, nullptr);
    QTest::keyClick(child<QAbstractButton>(page, QStringLiteral("createKeyButton")), Qt::Key_Space);
    CreateKeySheet *create = page->sheet();
    ASSERT_NE(create, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !create->findChildren<GroupRow *>().isEmpty(); }));
    auto *name = child<QLineEdit>(create, QStringLiteral("nameField"));
    QTest::keyClicks(name, QStringLiteral("fresh key"));
    create->findChildren<GroupRow *>().first()->click();
    name->setFocus(Qt::TabFocusReason);
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return page->sheet() == nullptr && view.bannerView(); }));
    QTest::qWait(400);
    EXPECT_EQ(view.bannerView()->banner().text, QStringLiteral("密钥「fresh key」已创建"));
    EXPECT_EQ(bannerCard(view.bannerView()).top(), usualTop);
}

// Logging in from the keyboard with an accessibility bridge listening, in a
// window as small as a 1280 × 800 screen at 150 %: no crash, and the focus
// lands on the page's first control, not at the start of the window.
TEST_F(RootViewTest, LoginByKeyboardWithTheBridgeOn)
{
    const BridgeListening bridge;
    makeModel();
    RootView &view = window({900, 620});
    ASSERT_TRUE(activate(&view));
    QWidget *page = view.currentPage();
    auto *email = child<QLineEdit>(page, QStringLiteral("emailField"));
    email->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(email, service.account().email);
    EXPECT_EQ(tabWalk(1), QStringList{QStringLiteral("passwordField")});
    QTest::keyClicks(QApplication::focusWidget(), service.account().password);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return model().loggedIn() && !model().loadingKeys(); }));
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() != nullptr; }));
    QWidget *first = nullptr;
    for (QWidget *control : ReadingOrder::of(page))
        if (control->isVisible() && control->isEnabled() &&
            (control->focusPolicy() & Qt::TabFocus)) {
            first = control;
            break;
        }
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_TRUE(page->isAncestorOf(QApplication::focusWidget()));
}

// The page with the focus is replaced by another (a key's tool chip pressed
// from the keyboard): the new page's first control takes the focus, not the
// first row of the sidebar.
TEST_F(RootViewTest, FocusStartsTheNewPageWhenThePageGoes)
{
    loggedInModel();
    RootView &view = root();
    ASSERT_TRUE(activate(&view));
    model().setPage(Page::keys());
    QApplication::processEvents();
    child<QWidget>(view.currentPage(), QStringLiteral("createKeyButton"))
        ->setFocus(Qt::TabFocusReason);
    model().setPage(Page::ofTool(Tool::codex));
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() != nullptr; }));
    QWidget *page = view.currentPage();
    QWidget *first = nullptr;
    for (QWidget *control : ReadingOrder::of(page))
        if (control->isVisible() && control->isEnabled() &&
            (control->focusPolicy() & Qt::TabFocus)) {
            first = control;
            break;
        }
    EXPECT_EQ(QApplication::focusWidget(), first);
}

// 检查更新 pressed from the keyboard finds a new version: the chip takes the
// link's place and the sheet opens in the same moment; Escape brings the
// focus to the chip, not to the top of the sidebar.
TEST_F(RootViewTest, FocusComesBackToTheChipThatReplacedTheCheckLink)
{
    makeModel();
    // Inside a window of its own, as the main window holds it.
    QWidget frame;
    auto *layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new RootView(model(), updater, &frame);
    layout->addWidget(view);
    frame.resize(1040, 720);
    ASSERT_TRUE(activate(&frame));
    auto *link = child<QAbstractButton>(view, QStringLiteral("checkUpdateButton"));
    link->setFocus(Qt::TabFocusReason);
    // What a check that finds a version does, in one turn.
    UpdateInfo update;
    update.version = QStringLiteral("9.9.9");
    updater.setAvailable(update);
    updater.setPhase(Updater::Phase::idle());
    updater.setShowDialog(true);
    QApplication::processEvents();
    ASSERT_NE(view->updateSheet(), nullptr);
    EXPECT_TRUE(view->updateSheet()->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(focusName(), QStringLiteral("updateChip"));
}

// The divider takes the focus from the keyboard; the arrow keys move it by
// 10, Home and End to the narrowest and widest sidebar; each width is stored
// and assistive tools read it as the divider's value.
TEST_F(RootViewTest, DividerMovesByKeys)
{
    makeModel();
    RootView &view = window({1040, 720}, 100);
    ASSERT_TRUE(activate(&view));
    auto *divider = child<SidebarDivider>(&view, QStringLiteral("sidebarDivider"));
    EXPECT_TRUE(divider->focusPolicy() & Qt::TabFocus);
    divider->setFocus(Qt::TabFocusReason);
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(divider);
    ASSERT_NE(access->valueInterface(), nullptr);
    EXPECT_EQ(access->valueInterface()->minimumValue().toDouble(), 200);
    EXPECT_EQ(access->valueInterface()->maximumValue().toDouble(), 420);
    const struct
    {
        Qt::Key key;
        double width;
    } steps[] = {{Qt::Key_Right, 200}, {Qt::Key_Right, 210}, {Qt::Key_Left, 200},
                 {Qt::Key_Left, 200},  {Qt::Key_End, 420},   {Qt::Key_Right, 420},
                 {Qt::Key_Home, 200}};
    for (const auto &step : steps) {
        QTest::keyClick(divider, step.key);
        QApplication::processEvents();
        EXPECT_EQ(QSettings().value(QStringLiteral("sidebarWidth")).toDouble(), step.width);
        EXPECT_EQ(sidebarWidth(), step.width);
        EXPECT_EQ(access->valueInterface()->currentValue().toDouble(), step.width);
    }
    access->valueInterface()->setCurrentValue(333.0);
    EXPECT_EQ(sidebarWidth(), 333);
}
