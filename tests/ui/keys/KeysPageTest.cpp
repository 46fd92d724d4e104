/*
 * Drives KeysPage against the scripted service through the view fixture. Each test builds a model
 * (logged out, logged in, or given a session by hand) and shows the page at 900x640. It then
 * checks which parts are visible as the model changes: the login card, the header buttons, the
 * balance, the empty and unread cards, and the key rows. Rows are gathered from the page's KeyRow
 * children and ordered by position on screen, so they can be compared index by index with the
 * model's key list. Several tests also save renders and read accessible names to check what a
 * screen reader hears.
 */
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include "engine/writer/ToolStatus.h"
#include "tests/ui/ViewFixture.h"
#include "ui/keys/CreateKeySheet.h"
#include "ui/keys/KeyRow.h"
#include "ui/keys/KeysPage.h"
#include "ui/login/LoginCard.h"
#include "ui/vocabulary/StyledButton.h"
#include "ui/vocabulary/TextLabel.h"

namespace {

// Owns the page under test, so the fixture decides when it is destroyed relative to the base
// fixture's teardown.
class KeysPageTest : public ViewTest
{
protected:
    void TearDown() override
    {
        // The page goes first, so it is gone before the base TearDown runs over the model it was
        // built on.
        page.reset();
        ViewTest::TearDown();
    }

    // Replaces any earlier page with a new one on the given model and lets it settle before
    // visibility is read. visibleRows and headerButtonsShown dereference page, so they need this
    // called first.
    KeysPage &show(AppModel &model)
    {
        page = std::make_unique<KeysPage>(model);
        page->resize(900, 640);
        settle(page.get());
        return *page;
    }
    // findChildren returns every KeyRow, hidden ones included, in no layout order. Rows are
    // filtered to the shown ones and sorted by y, so rows at y 0, 120 and 60 come back as 0, 60,
    // 120 and index i is the i-th row on screen.
    QList<KeyRow *> visibleRows() const
    {
        QList<KeyRow *> rows;
        for (KeyRow *row : page->findChildren<KeyRow *>())
            if (shown(row))
                rows.append(row);
        std::sort(rows.begin(), rows.end(), [](KeyRow *a, KeyRow *b) { return a->y() < b->y(); });
        return rows;
    }
    // The create-key button's visibility is taken as the sign that the header's buttons are shown.
    bool headerButtonsShown() const
    {
        return shown(page->findChild<QWidget *>(QStringLiteral("createKeyButton")));
    }

    std::unique_ptr<KeysPage> page;
};

} // namespace

// Logged out: no balance, no buttons, only the login card. A login through
// the card brings the buttons, the balance and then the rows.
TEST_F(KeysPageTest, LoggedOutShowsOnlyTheLoginCard)
{
    // Keys are seeded before the page exists, so the load that follows the card's login has rows
    // to show.
    service.seedKeys();
    KeysPage &keys = show(makeModel());
    renderWidget(&keys, QStringLiteral("keys-page-logged-out"), QSize(900, 640));
    EXPECT_FALSE(headerButtonsShown());
    EXPECT_FALSE(shown(child<QWidget>(&keys, QStringLiteral("balanceLabel"))));
    auto *card = keys.findChild<LoginCard *>();
    ASSERT_TRUE(shown(card));
    EXPECT_FALSE(shown(child<QWidget>(&keys, QStringLiteral("emptyKeysCard"))));
    EXPECT_TRUE(visibleRows().isEmpty());

    // Types the seeded account's own credentials, so the login through the card succeeds.
    QTest::keyClicks(child<QLineEdit>(card, QStringLiteral("emailField")), service.account().email);
    QTest::keyClicks(child<QLineEdit>(card, QStringLiteral("passwordField")),
                     service.account().password);
    click(child<QAbstractButton>(card, QStringLiteral("loginButton")));
    // The login finishes asynchronously, hence the wait before the header is checked.
    ASSERT_TRUE(waitUntil([&] { return model().loggedIn(); }));
    EXPECT_TRUE(headerButtonsShown());
    // Rows are compared only once keys exist and the load has ended; counting earlier could see a
    // partly built list.
    ASSERT_TRUE(waitUntil([&] { return !model().keys().isEmpty() && !model().loadingKeys(); }));
    EXPECT_EQ(visibleRows().size(), model().keys().size());
    EXPECT_FALSE(model().keys().isEmpty());
    // The card's removal is waited for rather than checked at once, so it may happen after the
    // keys arrive.
    EXPECT_TRUE(waitUntil([&] { return keys.findChild<LoginCard *>() == nullptr; }));
    EXPECT_EQ(child<TextLabel>(&keys, QStringLiteral("balanceLabel"))->text(),
              QStringLiteral("余额 $12.50"));
}

// Logged in without a known balance: "创建密钥" without the balance and "充值".
TEST_F(KeysPageTest, UnknownBalanceHidesTheTopUp)
{
    AppModel &model = loggedInModel();
    model.setBalance(std::nullopt);
    KeysPage &keys = show(model);
    EXPECT_TRUE(headerButtonsShown());
    EXPECT_FALSE(shown(child<QWidget>(&keys, QStringLiteral("balanceLabel"))));
    EXPECT_FALSE(shown(child<QWidget>(&keys, QStringLiteral("topUpButton"))));
    model.setBalance(3.456);
    EXPECT_TRUE(shown(child<QWidget>(&keys, QStringLiteral("topUpButton"))));
    EXPECT_EQ(child<TextLabel>(&keys, QStringLiteral("balanceLabel"))->text(),
              QStringLiteral("余额 $3.46"));
    click(child<QAbstractButton>(&keys, QStringLiteral("topUpButton")));
    EXPECT_EQ(model.page(), Page::ofWeb(WebPage::purchase));
}

// No keys: the list stays empty while the load runs, then the empty card.
TEST_F(KeysPageTest, EmptyCardOnlyAfterTheLoad)
{
    // The empty key list is answered 200 ms late, leaving time to observe the page while
    // loadingKeys is still true.
    service.script(
        "GET", QStringLiteral("/api/v1/keys"),
        StandInService::Reply::success(
            QJsonObject{{QStringLiteral("items"), QJsonArray()}, {QStringLiteral("total"), 0}})
            .after(std::chrono::milliseconds(200)));
    AppModel &model = makeModel();
    const auto [access, refresh] = service.issueTokens();
    // The session is set directly from freshly issued tokens; the load under test is the one
    // started by loadKeys below.
    model.setSession(Session{access, refresh, service.account().email});
    KeysPage &keys = show(model);
    model.loadKeys();
    // Holds only because the scripted reply is delayed; an immediate reply could already have
    // ended the load.
    ASSERT_TRUE(model.loadingKeys());
    auto *empty = child<QWidget>(&keys, QStringLiteral("emptyKeysCard"));
    // While loading, an empty list is not yet known to be empty, so the empty card stays hidden.
    EXPECT_FALSE(shown(empty));
    EXPECT_TRUE(visibleRows().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !model.loadingKeys(); }));
    EXPECT_TRUE(shown(empty));
    renderWidget(&keys, QStringLiteral("keys-page-empty"), QSize(640, 480));
    click(child<QAbstractButton>(&keys, QStringLiteral("createFirstKeyButton")));
    // creating() is how the page reports that the create-key sheet was opened.
    EXPECT_TRUE(keys.creating());
}

// Keys that could not be read: never the empty account's card, but the
// unread card, whose 刷新 lists the keys once the service answers.
TEST_F(KeysPageTest, KeysThatCouldNotBeRead)
{
    service.seedKeys();
    // A reset reply makes the key request fail; keysLoaded then stays false, which is what
    // separates "unread" from "empty".
    service.script("GET", QStringLiteral("/api/v1/keys"), StandInService::Reply::reset());
    AppModel &model = loggedInModel();
    ASSERT_FALSE(model.keysLoaded());
    KeysPage &keys = show(model);
    EXPECT_FALSE(shown(child<QWidget>(&keys, QStringLiteral("emptyKeysCard"))));
    auto *unread = child<QWidget>(&keys, QStringLiteral("keysUnreadCard"));
    EXPECT_TRUE(shown(unread));
    renderWidget(&keys, QStringLiteral("keys-page-unread"), QSize(640, 620));

    // Scripts are cleared first, so the reload reaches the seeded keys instead of the reset.
    service.clearScripts();
    click(child<QAbstractButton>(unread, QStringLiteral("reloadKeysButton")));
    ASSERT_TRUE(waitUntil([&] { return visibleRows().size() == service.keys().size(); }));
    EXPECT_FALSE(shown(unread));
    EXPECT_FALSE(shown(child<QWidget>(&keys, QStringLiteral("emptyKeysCard"))));
}

// Many keys: one row each in the model's order; chips for the tools a key
// fits, the chip of a tool that uses the key marked; a chip opens its tool.
TEST_F(KeysPageTest, RowsChipsAndCopy)
{
    service.seedKeys();
    // i % 7 never wraps for i below 6, so the six long-named keys get 1 through 6 as the second
    // argument.
    for (int i = 0; i < 6; ++i)
        service.addKey(QStringLiteral("一个很长很长的中文密钥名字用来看换行和截断 %1").arg(i),
                       1 + i % 7);
    AppModel &model = loggedInModel();
    KeysPage &keys = show(model);
    const QList<KeyRow *> rows = visibleRows();
    ASSERT_EQ(rows.size(), model.keys().size());
    // Row order on screen must match the model's key order, compared by id.
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->key().id, model.keys()[i].id);

    // Takes the first key the model says fits Codex; its row is then found by id.
    const APIKey codex = *std::find_if(model.keys().begin(), model.keys().end(),
                                       [](const APIKey &k) { return k.fits(Tool::codex); });
    KeyRow *codexRow = *std::find_if(rows.begin(), rows.end(),
                                     [&](KeyRow *row) { return row->key().id == codex.id; });
    auto *chip = child<StyledButton>(codexRow, QStringLiteral("toolChip_codex"));
    EXPECT_TRUE(shown(chip));
    EXPECT_EQ(chip->text(), QStringLiteral("Codex"));
    // Chips follow the tools a key fits, so this row is expected to carry no Claude Code chip.
    EXPECT_FALSE(shown(codexRow->findChild<QWidget *>(QStringLiteral("toolChip_claudeCode"))));

    // Copies the current statuses and marks Codex as connected with this key's id and text.
    // Publishing them relabels the chip in place with the 使用中 suffix.
    QHash<Tool, ToolStatus> statuses = model.statuses();
    ToolStatus used;
    used.connected = true;
    used.keyID = codex.id;
    used.key = codex.key;
    statuses.insert(Tool::codex, used);
    model.setStatuses(statuses);
    EXPECT_EQ(chip->text(), QStringLiteral("Codex 使用中"));
    renderWidget(&keys, QStringLiteral("keys-page-rows"), QSize(900, 900));
    // The same state is rendered at a narrow width to see the long names wrap.
    renderWidget(&keys, QStringLiteral("keys-page-rows-narrow"), QSize(560, 700));

    click(chip);
    EXPECT_EQ(model.page(), Page::ofTool(Tool::codex));

    // A key load keeps the rows of the keys that stay and adds one for a new key.
    service.addKey(QStringLiteral("新来的"), 2);
    // awaitTask blocks until the reload ends, so the new row is already present.
    awaitTask(model.loadKeys());
    EXPECT_EQ(visibleRows().size(), rows.size() + 1);
    // The very same row object survives the reload, so rows are kept for keys that stay rather
    // than rebuilt.
    EXPECT_TRUE(visibleRows().contains(codexRow));

    click(child<QAbstractButton>(codexRow, QStringLiteral("copyButton")));
    // The full key text reaches the clipboard, and the banner quotes the key's name inside 「」.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), codex.key);
    ASSERT_TRUE(model.banner().has_value());
    EXPECT_EQ(model.banner()->text,
              QStringLiteral("已复制「") + codex.name + QStringLiteral("」的完整密钥"));
}

// A screen reader tells the rows' repeated buttons apart: each copy button
// and tool chip names its key (the chip the page it opens, and whether the
// tool uses the key); what the rows show stays as it was.
TEST_F(KeysPageTest, ScreenReaderNamesTheKeyOfEachButton)
{
    // Two keys given the same second argument, whose rows carry the same buttons and must be told
    // apart by their accessible names.
    service.addKey(QStringLiteral("Claude 主力"), 1);
    service.addKey(QStringLiteral("Claude 备用"), 1);
    AppModel &model = loggedInModel();
    show(model);
    const QList<KeyRow *> rows = visibleRows();
    ASSERT_EQ(rows.size(), 2);
    // Yields an empty name when no accessible interface exists, so that case fails the comparison
    // instead of dereferencing null.
    auto nameOf = [](QWidget *widget) {
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(widget);
        return access ? access->text(QAccessible::Name) : QString();
    };

    QStringList copyNames;
    for (KeyRow *row : rows) {
        auto *copy = child<StyledButton>(row, QStringLiteral("copyButton"));
        // The tooltip is the same on every row; only the accessible name carries the key's name.
        EXPECT_EQ(copy->toolTip(), QStringLiteral("复制完整密钥"));
        copyNames.append(nameOf(copy));
        // Read once: the tooltip is no description beside the name.
        EXPECT_TRUE(
            QAccessible::queryAccessibleInterface(copy)->text(QAccessible::Description).isEmpty());
    }
    // Names come in row order, so the first and second keys map to the top and bottom rows.
    EXPECT_EQ(copyNames, (QStringList{QStringLiteral("复制 Claude 主力 的完整密钥"),
                                      QStringLiteral("复制 Claude 备用 的完整密钥")}));

    KeyRow *first = rows.first();
    ASSERT_TRUE(first->key().fits(Tool::claudeCode));
    auto *chip = child<StyledButton>(first, QStringLiteral("toolChip_claudeCode"));
    EXPECT_EQ(chip->text(), QStringLiteral("Claude Code"));
    EXPECT_EQ(nameOf(chip), QStringLiteral("打开 Claude Code 页面，应用 Claude 主力"));

    QHash<Tool, ToolStatus> statuses = model.statuses();
    ToolStatus used;
    used.connected = true;
    used.keyID = first->key().id;
    used.key = first->key().key;
    statuses.insert(Tool::claudeCode, used);
    model.setStatuses(statuses);
    EXPECT_EQ(chip->text(), QStringLiteral("Claude Code 使用中"));
    // Once the tool uses the key, the name leads with the tool and the key it uses, then the page
    // it opens.
    EXPECT_EQ(nameOf(chip),
              QStringLiteral("Claude Code 正在使用 Claude 主力，打开 Claude Code 页面"));
    // The other row's chip keeps the "open and apply" wording, since the status names only the
    // first key's id.
    EXPECT_EQ(nameOf(child<StyledButton>(rows.last(), QStringLiteral("toolChip_claudeCode"))),
              QStringLiteral("打开 Claude Code 页面，应用 Claude 备用"));
}
