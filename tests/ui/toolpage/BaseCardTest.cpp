#include "ui/toolpage/BaseCard.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "tests/ui/FocusWalk.h"
#include "tests/ui/Render.h"
#include "tests/ui/ViewFixture.h"
#include "ui/toolpage/AddressChip.h"
#include "ui/vocabulary/BadgeLabel.h"
#include "ui/vocabulary/Palette.h"

class BaseCardTest : public ViewTest
{
protected:
    BaseCard &card(Tool tool)
    {
        m_card = std::make_unique<BaseCard>(model(), tool, model().statuses().value(tool));
        m_card->resize(700, 300);
        settle(m_card.get());
        return *m_card;
    }
    void TearDown() override
    {
        m_card.reset();
        ViewTest::TearDown();
    }
    BadgeLabel *badge() { return child<BadgeLabel>(m_card.get(), QStringLiteral("baseBadge")); }
    QLineEdit *field() { return child<QLineEdit>(m_card.get(), QStringLiteral("baseField")); }
    QAbstractButton *button(const QString &name)
    {
        return child<QAbstractButton>(m_card.get(), name);
    }
    bool editing() { return shows(m_card.get(), QStringLiteral("baseEditor")); }

private:
    std::unique_ptr<BaseCard> m_card;
};

// The badge tells default from custom; reset goes back without a banner.
TEST_F(BaseCardTest, BadgeAndReset)
{
    makeModel();
    BaseCard &shown = card(Tool::codex);
    EXPECT_EQ(badge()->text(), QStringLiteral("默认"));
    EXPECT_EQ(badge()->fill(), Palette::okSoft());
    EXPECT_FALSE(shows(&shown, QStringLiteral("resetBaseButton")));
    EXPECT_EQ(child<QLabel>(&shown, QStringLiteral("currentBase"))->text(), model().adminBase());

    model().setCustomBase(Tool::codex, QStringLiteral("https://relay.example.org"));
    EXPECT_EQ(badge()->text(), QStringLiteral("自定义"));
    EXPECT_EQ(badge()->fill(), Palette::warnSoft());
    EXPECT_EQ(child<QLabel>(&shown, QStringLiteral("currentBase"))->text(),
              QStringLiteral("https://relay.example.org"));
    renderWidget(&shown, QStringLiteral("BaseCard-custom"), {700, 0});
    model().setBanner(std::nullopt);
    clickCentre(button(QStringLiteral("resetBaseButton")));
    EXPECT_EQ(badge()->text(), QStringLiteral("默认"));
    EXPECT_FALSE(model().banner().has_value());
}

// A connected tool whose address changed but was not re-applied: the note
// names the address in its file.
TEST_F(BaseCardTest, ConfiguredAddressNote)
{
    makeModel();
    connect(Tool::codex);
    BaseCard &shown = card(Tool::codex);
    EXPECT_FALSE(shows(&shown, QStringLiteral("configuredBaseNote")));
    const QString before = model().base(Tool::codex);
    model().setCustomBase(Tool::codex, QStringLiteral("https://relay.example.org"));
    shown.setStatus(model().statuses().value(Tool::codex));
    EXPECT_TRUE(shows(&shown, QStringLiteral("configuredBaseNote")));
    EXPECT_EQ(child<QLabel>(&shown, QStringLiteral("configuredBaseNote"))->text(),
              QStringLiteral("配置文件里现在写的是 ") + before +
                  QStringLiteral("，点下方密钥的「应用」后会改成上面的地址。"));

    // An address in the file with a password and a key in it.
    ToolStatus status = model().statuses().value(Tool::codex);
    status.configuredBase = QStringLiteral(
        "https://bob:S3cretPassw0rd@gw.example.com:8443/v1?api_key=sk-ant-api03-abcdefghijkl");
    shown.setStatus(status);
    const QString note = child<QLabel>(&shown, QStringLiteral("configuredBaseNote"))->text();
    EXPECT_FALSE(note.contains(QStringLiteral("S3cretPassw0rd"))) << qPrintable(note);
    EXPECT_FALSE(note.contains(QStringLiteral("abcdefghijkl"))) << qPrintable(note);
    EXPECT_TRUE(note.contains(QStringLiteral("@gw.example.com:8443/v1?api_key=")))
        << qPrintable(note);
}

// The editor: chips fill the field and light up for the address typed (with
// a protocol path too); nothing is saved until "保存".
TEST_F(BaseCardTest, ChoiceChips)
{
    makeModel();
    ASSERT_FALSE(model().adminEndpoints().isEmpty());
    BaseCard &shown = card(Tool::codex);
    clickCentre(button(QStringLiteral("editBaseButton")));
    EXPECT_TRUE(editing());
    EXPECT_FALSE(shows(&shown, QStringLiteral("editBaseButton")));
    EXPECT_FALSE(shows(&shown, QStringLiteral("baseFooter")));
    EXPECT_EQ(field()->text(), model().base(Tool::codex));
    const QList<AddressChip *> chips = shown.findChildren<AddressChip *>();
    ASSERT_EQ(chips.size(), 1 + model().adminEndpoints().size());
    EXPECT_EQ(chips[0]->text(), QStringLiteral("默认"));
    EXPECT_TRUE(chips[0]->isSelected());

    const Endpoint endpoint = model().adminEndpoints().last();
    clickCentre(chips.last());
    EXPECT_EQ(field()->text(), endpoint.url);
    EXPECT_TRUE(chips.last()->isSelected());
    EXPECT_FALSE(chips[0]->isSelected());
    EXPECT_EQ(chips.last()->toolTip(), endpoint.note);
    field()->setText(endpoint.url + QStringLiteral("/v1/"));
    EXPECT_TRUE(chips.last()->isSelected());
    EXPECT_FALSE(model().isCustomBase(Tool::codex));
    renderWidget(&shown, QStringLiteral("BaseCard-editing"), {700, 0});

    clickCentre(button(QStringLiteral("cancelBaseButton")));
    EXPECT_FALSE(editing());
}

// An invalid address keeps the editor open with the text; a valid one is
// saved and closes it; an empty one clears the custom address.
TEST_F(BaseCardTest, SavingAddresses)
{
    makeModel();
    card(Tool::grokBuild);
    EXPECT_TRUE(child<QLabel>(&card(Tool::grokBuild), QStringLiteral("baseHint"))
                    ->text()
                    .endsWith(QStringLiteral("），工具箱会自动加上 /v1。")));
    clickCentre(button(QStringLiteral("editBaseButton")));
    field()->setText(QStringLiteral("abc"));
    clickCentre(button(QStringLiteral("saveBaseButton")));
    ASSERT_TRUE(waitUntil([&] { return model().banner().has_value(); }));
    EXPECT_EQ(model().banner()->kind, Banner::Kind::error);
    EXPECT_TRUE(editing());
    EXPECT_EQ(field()->text(), QStringLiteral("abc"));

    field()->setText(QStringLiteral("https://relay.example.org/v1"));
    QMetaObject::invokeMethod(field(), "returnPressed");
    ASSERT_TRUE(waitUntil([&] { return !editing(); }));
    EXPECT_EQ(model().base(Tool::grokBuild), QStringLiteral("https://relay.example.org"));
    EXPECT_EQ(badge()->text(), QStringLiteral("自定义"));

    clickCentre(button(QStringLiteral("editBaseButton")));
    field()->clear();
    clickCentre(button(QStringLiteral("saveBaseButton")));
    ASSERT_TRUE(waitUntil([&] { return !editing(); }));
    EXPECT_EQ(badge()->text(), QStringLiteral("默认"));
}

// 修改 gives the field the focus before its text changes: a screen reader
// hears of the focus first (a caret move before it made Orca take the focus
// as arrived and say nothing).
TEST_F(BaseCardTest, EditFocusesTheFieldBeforeFillingIt)
{
    makeModel();
    BaseCard &shown = card(Tool::codex);
    ASSERT_TRUE(activate(&shown));
    QList<bool> focusedAtChange;
    QObject::connect(field(), &QLineEdit::cursorPositionChanged,
                     [&] { focusedAtChange << field()->hasFocus(); });
    QObject::connect(field(), &QLineEdit::textChanged,
                     [&] { focusedAtChange << field()->hasFocus(); });
    button(QStringLiteral("editBaseButton"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button(QStringLiteral("editBaseButton")), Qt::Key_Space);
    EXPECT_EQ(QApplication::focusWidget(), field());
    EXPECT_EQ(field()->text(), model().base(Tool::codex));
    ASSERT_FALSE(focusedAtChange.isEmpty());
    EXPECT_FALSE(focusedAtChange.contains(false));
}

// The address choices are a radio group for assistive tools: the chip of the
// address in the field is checked and selected, and each one carries its
// address (and note) as its description.
TEST_F(BaseCardTest, AddressChoicesCarryStateAndAddress)
{
    makeModel();
    BaseCard &shown = card(Tool::codex);
    clickCentre(button(QStringLiteral("editBaseButton")));
    const QList<AddressChip *> chips = shown.findChildren<AddressChip *>();
    ASSERT_GE(chips.size(), 2);
    auto chosen = [&] {
        QStringList names;
        for (AddressChip *chip : chips) {
            QAccessibleInterface *access = QAccessible::queryAccessibleInterface(chip);
            EXPECT_EQ(access->role(), QAccessible::RadioButton);
            EXPECT_TRUE(access->state().selectable);
            EXPECT_TRUE(access->text(QAccessible::Description).startsWith(chip->address()));
            if (access->state().selected && access->state().checked)
                names << access->text(QAccessible::Name);
        }
        return names;
    };
    EXPECT_EQ(chosen(), QStringList{QStringLiteral("默认")});
    const Endpoint endpoint = model().adminEndpoints().last();
    QAccessibleInterface *last = QAccessible::queryAccessibleInterface(chips.last());
    last->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(field()->text(), endpoint.url);
    EXPECT_EQ(chosen(), QStringList{endpoint.name});
    if (!endpoint.note.isEmpty()) {
        EXPECT_EQ(last->text(QAccessible::Description), endpoint.url + u' ' + endpoint.note);
    }
}
