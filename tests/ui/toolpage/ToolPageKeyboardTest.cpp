#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "tests/ui/FocusWalk.h"
#include "tests/ui/ViewFixture.h"
#include "ui/toolpage/ToolPage.h"
#include "ui/vocabulary/StyledButton.h"

namespace {

QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *name : list)
        out << QString::fromLatin1(name);
    return out;
}

} // namespace

class ToolPageKeyboardTest : public ViewTest
{};

// Tab reads the tool page top to bottom, left to right: the information
// card's links, the address card, 刷新, each key card (copy, then 应用), the
// toggle of the other keys and the paste link at the bottom, then round
// again; Shift+Tab reads it back. The key cards arrive after the rest of
// the page was made, and still come in their place.
TEST_F(ToolPageKeyboardTest, TabFollowsThePage)
{
    struct Case
    {
        const char *name;
        bool loggedIn;
        QStringList order;
    };
    const QStringList info = names({"downloadButton", "recheckButton", "revealButton"});
    const QList<Case> cases{
        {"logged in", true,
         info + names({"editBaseButton", "refreshKeysButton", "copyButton", "applyButton",
                       "copyButton", "applyButton", "otherKeysToggle", "pasteLink",
                       "downloadButton"})},
        {"logged out", false,
         info + names({"editBaseButton", "emailField", "passwordField", "loginButton",
                       "registerLink", "forgotPasswordLink", "pasteLink", "downloadButton"})},
    };
    AppModel &model = makeModel();
    service.addKey(QStringLiteral("Codex A"), 2);
    service.addKey(QStringLiteral("Claude"), 1);
    service.addKey(QStringLiteral("Codex B"), 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.loggedIn) {
            const auto [access, refresh] = service.issueTokens();
            model.setSession(Session{access, refresh, service.account().email});
        }
        ToolPage page(model, Tool::codex);
        page.resize(900, 700);
        ASSERT_TRUE(activate(&page));
        if (c.loggedIn) {
            // The key cards are made now, after the paste row.
            awaitTask(model.loadKeys());
        } else {
            child<QLineEdit>(&page, QStringLiteral("emailField"))->setText(QStringLiteral("a@b.c"));
            child<QLineEdit>(&page, QStringLiteral("passwordField"))->setText(QStringLiteral("pw"));
        }
        QApplication::processEvents();
        page.setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(tabWalk(static_cast<int>(c.order.size())), c.order);
        QStringList back = c.order.mid(0, c.order.size() - 2);
        std::reverse(back.begin(), back.end());
        // From the first control back to the paste link, and up the page.
        EXPECT_EQ(tabWalk(static_cast<int>(back.size()) + 1, true),
                  QStringList{QStringLiteral("pasteLink")} + back);
        if (c.loggedIn) {
            // Space on the toggle lists the other keys; the focus stays on
            // it, and Tab reads on into the cards it showed.
            auto *toggle = child<QWidget>(&page, QStringLiteral("otherKeysToggle"));
            toggle->setFocus(Qt::TabFocusReason);
            QTest::keyClick(toggle, Qt::Key_Space);
            ASSERT_TRUE(page.showsAllKeys());
            QApplication::processEvents();
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("otherKeysToggle"));
            EXPECT_EQ(tabWalk(3), names({"copyButton", "applyButton", "pasteLink"}));
        }
        model.logout();
    }
}

// 刷新 and 应用 keep the page where it is on a page taller than the window,
// whether pressed by the pointer or from the keyboard: the disabled button
// passes the focus to nothing further down, and the view does not follow it.
TEST_F(ToolPageKeyboardTest, RefreshAndApplyKeepThePlace)
{
    AppModel &model = loggedInModel();
    for (int i = 0; i < 10; ++i)
        service.addKey(QStringLiteral("Codex %1").arg(i), 2);
    awaitTask(model.loadKeys());
    ToolPage page(model, Tool::codex);
    page.resize(760, 460);
    ASSERT_TRUE(activate(&page));
    QApplication::processEvents();
    auto *area = child<QScrollArea>(&page, QStringLiteral("pageScrollArea"));
    QScrollBar *bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 600);
    auto *refresh = child<StyledButton>(&page, QStringLiteral("refreshKeysButton"));
    const int place = refresh->mapTo(area->widget(), QPoint(0, 0)).y() - 40;

    for (const bool keyboard : {false, true}) {
        SCOPED_TRACE(keyboard ? "keyboard" : "pointer");
        bar->setValue(place);
        if (keyboard) {
            refresh->setFocus(Qt::TabFocusReason);
            QTest::keyClick(refresh, Qt::Key_Space);
        } else {
            clickCentre(refresh);
        }
        EXPECT_TRUE(model.loadingKeys());
        EXPECT_FALSE(refresh->isEnabled());
        QApplication::processEvents();
        EXPECT_EQ(bar->value(), place);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_NE(QApplication::focusWidget()->objectName(), QStringLiteral("pasteLink"));
        EXPECT_TRUE(waitUntil([&] { return !model.loadingKeys(); }));
        QApplication::processEvents();
        EXPECT_EQ(bar->value(), place);
        // The focus stayed on 刷新: Tab goes on to the first key card.
        EXPECT_EQ(QApplication::focusWidget(), refresh);
        EXPECT_EQ(tabWalk(1), QStringList{QStringLiteral("copyButton")});
    }

    // 应用 of a card in the middle of the view.
    QList<StyledButton *> applies =
        page.findChildren<StyledButton *>(QStringLiteral("applyButton"));
    ASSERT_GE(applies.size(), 10);
    StyledButton *apply = applies[4];
    const int applyPlace = apply->mapTo(area->widget(), QPoint(0, 0)).y() - 100;
    bar->setValue(applyPlace);
    apply->setFocus(Qt::TabFocusReason);
    QTest::keyClick(apply, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), applyPlace);
    EXPECT_TRUE(waitUntil([&] { return model.busy().isEmpty(); }));
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), applyPlace);
}
