#include "ui/vocabulary/SecretText.h"

#include <functional>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "tests/ui/BridgeHearing.h"
#include "tests/ui/FocusWalk.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/InputField.h"

namespace {

struct Totals
{
    qsizetype inserted = 0;
    qsizetype removed = 0;
    QString said;
};

// What the bridge heard of the field's text since `from`.
Totals heardOf(const QObject *field, qsizetype from)
{
    Totals totals;
    const QList<BridgeHearing::Heard> &all = BridgeHearing::heard();
    for (qsizetype i = from; i < all.size(); ++i) {
        if (all.at(i).object != field)
            continue;
        totals.inserted += all.at(i).inserted.size();
        totals.removed += all.at(i).removed.size();
        totals.said += all.at(i).inserted + all.at(i).removed;
    }
    return totals;
}

class SecretTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *column = new QVBoxLayout(&window);
        secret = new InputField(QStringLiteral("密码"), Fonts::body(), {}, true, &window);
        plain = new InputField(QStringLiteral("邮箱"), Fonts::body(), {}, false, &window);
        column->addWidget(secret);
        column->addWidget(plain);
        ASSERT_TRUE(activate(&window));
    }

    QWidget window;
    InputField *secret = nullptr;
    InputField *plain = nullptr;
};

} // namespace

// Typing, deleting, pasting, replacing a selection and clearing a password
// field reach the bridge as a bullet for each character, never a character
// of the password; the field itself reads as password text without it.
TEST_F(SecretTextTest, PasswordFieldTellsOnlyBullets)
{
    if (!BridgeHearing::onTheBus())
        GTEST_SKIP() << "needs the accessibility bus (its ctest entry runs it on one)";
    BridgeHearing bridge;
    SecretText::guard();
    secret->setFocus(Qt::TabFocusReason);

    struct Case
    {
        const char *name;
        std::function<void()> act;
        qsizetype inserted;
        qsizetype removed;
    };
    const QList<Case> cases{
        {"typed", [&] { QTest::keyClicks(secret, QStringLiteral("s3cret")); }, 6, 0},
        {"backspace", [&] { QTest::keyClick(secret, Qt::Key_Backspace); }, 0, 1},
        {"pasted", [&] { secret->insert(QStringLiteral("qx-Abc")); }, 6, 0},
        {"selection replaced",
         [&] {
             secret->setSelection(0, 3);
             QTest::keyClicks(secret, QStringLiteral("Z"));
         },
         1, 3},
        {"cleared", [&] { secret->clear(); }, 0, 9},
    };
    for (const Case &c : cases) {
        const qsizetype from = BridgeHearing::heard().size();
        c.act();
        const Totals totals = heardOf(secret, from);
        EXPECT_EQ(totals.inserted, c.inserted) << c.name;
        EXPECT_EQ(totals.removed, c.removed) << c.name;
        EXPECT_EQ(totals.said, SecretText::bullets(totals.said.size())) << c.name;
    }

    QTest::keyClicks(secret, QStringLiteral("s3cret"));
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(secret);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->state().passwordEdit);
    EXPECT_FALSE(field->text(QAccessible::Value).contains(u's'));
    ASSERT_NE(field->textInterface(), nullptr);
    EXPECT_FALSE(field->textInterface()->text(0, 6).contains(u's'));
}

// The guard leaves every other field's changes as they are.
TEST_F(SecretTextTest, PlainFieldTellsItsText)
{
    if (!BridgeHearing::onTheBus())
        GTEST_SKIP() << "needs the accessibility bus (its ctest entry runs it on one)";
    BridgeHearing bridge;
    SecretText::guard();
    plain->setFocus(Qt::TabFocusReason);
    const qsizetype from = BridgeHearing::heard().size();
    QTest::keyClicks(plain, QStringLiteral("a@b"));
    plain->clear();
    EXPECT_EQ(heardOf(plain, from).said, QStringLiteral("a@ba@b"));
}
