#include <QAccessible>
#include <QLineEdit>

#include "engine/catalogue/Settings.h"
#include "tests/ui/BridgeHearing.h"
#include "tests/ui/FocusWalk.h"
#include "tests/ui/ViewFixture.h"
#include "ui/keys/CreateKeySheet.h"
#include "ui/toolpage/EmptyKeysCard.h"
#include "ui/toolpage/PasteKeyRow.h"
#include "ui/toolpage/ToolPage.h"
#include "ui/vocabulary/SecretText.h"
#include "ui/vocabulary/StyledButton.h"

namespace {

class EmptyKeysCardTest : public ViewTest
{};
class PasteKeyRowTest : public ViewTest
{};

QJsonObject group(int id, const QString &name, const QString &platform)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("platform"), platform},
            {QStringLiteral("rate_multiplier"), 1.0}};
}

} // namespace

// Keys that could not be read: the tool page offers no key creation, only
// the unread card with 刷新; once read, an account without a fitting key gets
// the empty-keys card.
TEST_F(EmptyKeysCardTest, NotOfferedForKeysThatCouldNotBeRead)
{
    service.script("GET", QStringLiteral("/api/v1/keys"), StandInService::Reply::reset());
    loggedInModel();
    ToolPage page(model(), Tool::codex);
    page.resize(660, 700);
    ASSERT_TRUE(activate(&page));
    EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("quickCreateButton")), nullptr);
    auto *unread = child<QWidget>(&page, QStringLiteral("keysUnreadCard"));
    EXPECT_TRUE(shown(unread));
    child<QWidget>(&page, QStringLiteral("refreshKeysButton"))->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tabWalk(2),
              (QStringList{QStringLiteral("reloadKeysButton"), QStringLiteral("pasteLink")}));
    renderWidget(&page, QStringLiteral("tool-page-keys-unread"), QSize(660, 0));

    service.clearScripts();
    click(child<QAbstractButton>(unread, QStringLiteral("reloadKeysButton")));
    ASSERT_TRUE(waitUntil([&] { return model().keysLoaded() && !model().loadingKeys(); }));
    EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("keysUnreadCard")), nullptr);
    EXPECT_TRUE(waitUntil(
        [&] { return shown(page.findChild<QWidget *>(QStringLiteral("quickCreateButton"))); }));
}

// Two groups fit the tool: the one-step creation asks for a choice, the
// button is back to "去创建密钥" and the sheet opens for the tool;
// cancelling it creates nothing.
TEST_F(EmptyKeysCardTest, NeedsChoiceOpensTheSheet)
{
    service.groups().append(group(9, QStringLiteral("Claude 备用"), QStringLiteral("anthropic")));
    loggedInModel();
    QWidget window;
    window.resize(700, 400);
    auto *card = new EmptyKeysCard(model(), Tool::claudeCode, &window);
    card->resize(660, card->sizeHint().height());
    settle(&window);
    renderWidget(card, QStringLiteral("empty-keys-card"), QSize(660, 0));
    auto *create = child<StyledButton>(card, QStringLiteral("quickCreateButton"));
    EXPECT_EQ(create->text(), QStringLiteral("去创建密钥"));
    click(create);
    EXPECT_TRUE(card->working());
    EXPECT_EQ(create->text(), QStringLiteral("创建中…"));
    EXPECT_FALSE(create->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !card->working(); }));
    EXPECT_EQ(create->text(), QStringLiteral("去创建密钥"));
    ASSERT_TRUE(card->creating());
    CreateKeySheet *sheet = card->sheet();
    EXPECT_TRUE(sheet->isVisible());
    // Drawn inside the card's window.
    EXPECT_TRUE(sheet->hosted());
    EXPECT_TRUE(window.isAncestorOf(sheet));
    click(child<QAbstractButton>(sheet, QStringLiteral("cancelButton")));
    ASSERT_TRUE(waitUntil([&] { return !card->creating(); }));
    EXPECT_TRUE(service.requestsTo(QStringLiteral("/api/v1/keys")).size() <= 1); // the key load
    for (const auto &request : service.requestsTo(QStringLiteral("/api/v1/keys")))
        EXPECT_NE(request.method, "POST");
}

// One group fits: the key is made at once and the model lists it.
TEST_F(EmptyKeysCardTest, CreatesInOneStep)
{
    loggedInModel();
    EmptyKeysCard card(model(), Tool::codex);
    settle(&card);
    click(child<StyledButton>(&card, QStringLiteral("quickCreateButton")));
    ASSERT_TRUE(waitUntil([&] { return !card.working(); }));
    EXPECT_FALSE(card.creating());
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(model().keys().begin(), model().keys().end(),
                           [](const APIKey &key) { return key.fits(Tool::codex); });
    }));
}

// The link names the login state and follows it at once.
TEST_F(PasteKeyRowTest, LinkFollowsTheLoginState)
{
    PasteKeyRow row(makeModel(), Tool::codex);
    settle(&row);
    auto *link = child<StyledButton>(&row, QStringLiteral("pasteLink"));
    EXPECT_EQ(link->text(), QStringLiteral("不想登录？直接粘贴密钥"));
    EXPECT_EQ(link->symbol(), QStringLiteral("plus"));
    renderWidget(&row, QStringLiteral("paste-row-collapsed"), QSize(640, 0));
    const auto [access, refresh] = service.issueTokens();
    model().setSession(Session{access, refresh, service.account().email});
    EXPECT_EQ(link->text(), QStringLiteral("手动粘贴一个密钥"));
    model().logout();
    EXPECT_EQ(link->text(), QStringLiteral("不想登录？直接粘贴密钥"));
}

// A refused text shows the format message and keeps the row open with the
// text; a key is added and collapses the row, twice without a second key;
// cancel empties the field.
TEST_F(PasteKeyRowTest, AddRefuseAndCancel)
{
    PasteKeyRow row(makeModel(), Tool::codex);
    settle(&row);
    click(child<StyledButton>(&row, QStringLiteral("pasteLink")));
    ASSERT_TRUE(row.isOpen());
    auto *field = child<QLineEdit>(&row, QStringLiteral("pasteField"));
    EXPECT_TRUE(shown(field));
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->placeholderText(),
              QStringLiteral("粘贴 ") + keyPrefix() + QStringLiteral(" 开头的密钥"));
    renderWidget(&row, QStringLiteral("paste-row-open"), QSize(640, 0));

    QTest::keyClicks(field, QStringLiteral("not-a-key"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(model().banner().has_value());
    EXPECT_EQ(model().banner()->kind, Banner::Kind::error);
    EXPECT_EQ(model().banner()->text, QStringLiteral("密钥格式不对：应以 ") + keyPrefix() +
                                          QStringLiteral(" 开头，请完整复制。"));
    EXPECT_TRUE(row.isOpen());
    EXPECT_EQ(field->text(), QStringLiteral("not-a-key"));

    const QString key = keyPrefix() + QStringLiteral("0123456789abcdefghijklmnopqrstuv");
    for (int time = 0; time < 2; ++time) {
        if (!row.isOpen())
            click(child<StyledButton>(&row, QStringLiteral("pasteLink")));
        field->setText(key);
        click(child<StyledButton>(&row, QStringLiteral("pasteAddButton")));
        EXPECT_FALSE(row.isOpen());
        EXPECT_TRUE(field->text().isEmpty());
    }
    ASSERT_EQ(model().pastedKeys().size(), 1);
    EXPECT_EQ(model().pastedKeys().first().key, key);

    click(child<StyledButton>(&row, QStringLiteral("pasteLink")));
    field->setText(QStringLiteral("half typed"));
    click(child<StyledButton>(&row, QStringLiteral("pasteCancelButton")));
    EXPECT_FALSE(row.isOpen());
    click(child<StyledButton>(&row, QStringLiteral("pasteLink")));
    EXPECT_TRUE(field->text().isEmpty());
}

// With a screen reader listening, a pasted key and its clearing when added
// reach it as bullets only: the field is password text.
TEST_F(PasteKeyRowTest, ScreenReaderHearsNoKey)
{
    if (!BridgeHearing::onTheBus())
        GTEST_SKIP() << "needs the accessibility bus (its ctest entry runs it on one)";
    PasteKeyRow row(makeModel(), Tool::codex);
    settle(&row);
    const BridgeHearing bridge;
    SecretText::guard();
    click(child<StyledButton>(&row, QStringLiteral("pasteLink")));
    auto *field = child<QLineEdit>(&row, QStringLiteral("pasteField"));
    field->setFocus(Qt::TabFocusReason);
    const QString key = keyPrefix() + QStringLiteral("0123456789abcdefghijklmnopqrstuv");
    field->insert(key);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(field)->state().passwordEdit);
    click(child<StyledButton>(&row, QStringLiteral("pasteAddButton")));
    ASSERT_TRUE(field->text().isEmpty());
    QString heard;
    for (const BridgeHearing::Heard &one : BridgeHearing::heard())
        if (one.object == field)
            heard += one.inserted + one.removed;
    EXPECT_EQ(heard, SecretText::bullets(2 * key.size()));
}
