#include <QAccessible>
#include <QApplication>
#include <QLineEdit>

#include "tests/ui/FocusWalk.h"
#include "tests/ui/ViewFixture.h"
#include "ui/keys/CreateKeySheet.h"
#include "ui/keys/GroupRow.h"
#include "ui/keys/KeyRow.h"
#include "ui/keys/KeysPage.h"
#include "ui/vocabulary/StyledButton.h"
#include "ui/vocabulary/TextLabel.h"

namespace {

class CreateKeySheetTest : public ViewTest
{
protected:
    void TearDown() override
    {
        sheet.reset();
        ViewTest::TearDown();
    }

    // A sheet whose group load has ended.
    CreateKeySheet &open(std::optional<Tool> tool)
    {
        sheet = std::make_unique<CreateKeySheet>(model(), tool);
        sheet->show();
        EXPECT_TRUE(waitUntil([&] {
            return !service.requestsTo(QStringLiteral("/api/v1/groups/available")).isEmpty() &&
                   !model().groups().isEmpty();
        }));
        settle(sheet.get());
        return *sheet;
    }
    QList<GroupRow *> rows() const
    {
        QList<GroupRow *> visible;
        for (GroupRow *row : sheet->findChildren<GroupRow *>())
            if (shown(row))
                visible.append(row);
        std::sort(visible.begin(), visible.end(),
                  [](GroupRow *a, GroupRow *b) { return a->y() < b->y(); });
        return visible;
    }
    GroupRow *row(qint64 id) const
    {
        return sheet->findChild<GroupRow *>(QStringLiteral("groupRow_%1").arg(id));
    }
    QLineEdit *name() const { return child<QLineEdit>(sheet.get(), QStringLiteral("nameField")); }
    StyledButton *createButton() const
    {
        return child<StyledButton>(sheet.get(), QStringLiteral("createButton"));
    }

    std::unique_ptr<CreateKeySheet> sheet;
};

QJsonObject group(int id, const QString &name, const QString &platform)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("platform"), platform},
            {QStringLiteral("rate_multiplier"), 1.5}};
}

} // namespace

// For a tool the sheet lists only the tool's groups; the name follows the
// picked group until the user types a name of their own.
TEST_F(CreateKeySheetTest, ToolSheetListsItsGroupsAndTheNameFollowsThePick)
{
    service.groups().append(group(9, QStringLiteral("Claude 备用"), QStringLiteral("anthropic")));
    loggedInModel();
    CreateKeySheet &create = open(Tool::claudeCode);
    QList<qint64> ids;
    for (GroupRow *listed : rows())
        ids.append(listed->groupID());
    EXPECT_EQ(ids, (QList<qint64>{1, 9}));
    EXPECT_EQ(child<TextLabel>(&create, QStringLiteral("groupHint"))->text(),
              QStringLiteral("这里只列出 Claude Code 能用的分组。价格见网站「模型价格」页。"));
    EXPECT_FALSE(shown(child<QWidget>(&create, QStringLiteral("loadingGroups"))));
    EXPECT_FALSE(createButton()->isEnabled());

    click(row(1));
    EXPECT_EQ(name()->text(), QStringLiteral("Claude 官方"));
    EXPECT_TRUE(row(1)->selected());
    EXPECT_TRUE(createButton()->isEnabled());
    click(row(9));
    EXPECT_EQ(name()->text(), QStringLiteral("Claude 备用"));
    EXPECT_FALSE(row(1)->selected());
    renderWidget(&create, QStringLiteral("create-key-sheet-tool"), QSize(440, 0));

    name()->setText(QStringLiteral("我的 Claude"));
    click(row(1));
    EXPECT_EQ(name()->text(), QStringLiteral("我的 Claude"));
    name()->clear();
    click(row(9));
    EXPECT_EQ(name()->text(), QStringLiteral("Claude 备用"));
    // A name equal to a group the tool cannot use still counts as a group's name.
    name()->setText(QStringLiteral("Codex"));
    click(row(1));
    EXPECT_EQ(name()->text(), QStringLiteral("Claude 官方"));
}

// Without a tool every group is listed with the general hint, picks never
// touch the name, rates read "%g" then "x" (1 when absent); a name of
// spaces cannot be sent, surrounding spaces are trimmed; success closes the
// sheet and the keys page lists the new key.
TEST_F(CreateKeySheetTest, GeneralSheetCreatesATrimmedName)
{
    QJsonObject bare{{QStringLiteral("id"), 12},
                     {QStringLiteral("name"), QStringLiteral("无倍率")}};
    service.groups().append(bare);
    loggedInModel();
    KeysPage page(model());
    page.resize(800, 600);
    settle(&page);
    page.openSheet();
    ASSERT_TRUE(page.creating());
    sheet.reset();
    CreateKeySheet *create = page.sheet();
    ASSERT_TRUE(waitUntil([&] { return !model().groups().isEmpty(); }));
    settle(create);
    EXPECT_EQ(create->findChildren<GroupRow *>().size(), model().groups().size());
    EXPECT_TRUE(
        child<TextLabel>(create, QStringLiteral("groupHint"))
            ->text()
            .startsWith(QStringLiteral("用 Claude Code / Claude 桌面版选 Claude 系列分组")));
    auto rateOf = [&](int id) {
        return child<TextLabel>(
                   create->findChild<GroupRow *>(QStringLiteral("groupRow_%1").arg(id)),
                   QStringLiteral("groupRate"))
            ->text();
    };
    EXPECT_EQ(rateOf(8), QStringLiteral("0.5x"));
    EXPECT_EQ(rateOf(12), QStringLiteral("1x"));
    EXPECT_EQ(rateOf(1), QStringLiteral("1x"));
    renderWidget(create, QStringLiteral("create-key-sheet-general"), QSize(440, 0));

    click(create->findChild<GroupRow *>(QStringLiteral("groupRow_2")));
    auto *field = child<QLineEdit>(create, QStringLiteral("nameField"));
    auto *button = child<StyledButton>(create, QStringLiteral("createButton"));
    EXPECT_TRUE(field->text().isEmpty());
    field->setText(QStringLiteral(" \t\u3000 "));
    EXPECT_FALSE(button->isEnabled());
    field->setText(QStringLiteral("  新的密钥\u00a0\t"));
    EXPECT_TRUE(button->isEnabled());
    click(button);
    EXPECT_EQ(button->text(), QStringLiteral("创建中…"));
    EXPECT_FALSE(button->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !page.creating(); }));
    QJsonObject sent;
    for (const auto &request : service.requestsTo(QStringLiteral("/api/v1/keys")))
        if (request.method == "POST")
            sent = request.json();
    EXPECT_EQ(sent.value(QStringLiteral("name")).toString(), QStringLiteral("新的密钥"));
    EXPECT_EQ(sent.value(QStringLiteral("group_id")).toInt(), 2);
    ASSERT_TRUE(waitUntil([&] {
        const QList<KeyRow *> rows = page.findChildren<KeyRow *>();
        return std::any_of(rows.begin(), rows.end(), [](KeyRow *row) {
            return row->key().name == QStringLiteral("新的密钥") && row->isVisible();
        });
    }));
}

// A failed creation leaves the sheet open with its name and pick, ready again.
TEST_F(CreateKeySheetTest, FailedCreateKeepsTheSheet)
{
    loggedInModel();
    CreateKeySheet &create = open(std::nullopt);
    service.script("POST", QStringLiteral("/api/v1/keys"),
                   StandInService::Reply::failure(500, 500, QStringLiteral("internal error")));
    click(row(3));
    name()->setText(QStringLiteral("会失败的密钥"));
    click(createButton());
    ASSERT_TRUE(waitUntil([&] { return !create.working(); }));
    EXPECT_TRUE(create.isVisible());
    EXPECT_EQ(create.result(), Sheet::Rejected);
    EXPECT_EQ(name()->text(), QStringLiteral("会失败的密钥"));
    EXPECT_EQ(create.groupID(), 3);
    EXPECT_TRUE(createButton()->isEnabled());
    EXPECT_EQ(createButton()->text(), QStringLiteral("创建"));
    ASSERT_TRUE(model().banner().has_value());
    EXPECT_EQ(model().banner()->kind, Banner::Kind::error);
}

// Groups that could not be read: their error in place of the loading line,
// nothing can be created, and 重试 lists them once the service answers;
// groups loaded but none fits the tool: an empty list without the loading
// line.
TEST_F(CreateKeySheetTest, NoGroups)
{
    loggedInModel();
    service.script("GET", QStringLiteral("/api/v1/groups/available"),
                   StandInService::Reply::failure(500, 500, QStringLiteral("down"))
                       .after(std::chrono::milliseconds(100)));
    sheet = std::make_unique<CreateKeySheet>(model(), std::nullopt);
    sheet->show();
    EXPECT_TRUE(shown(child<QWidget>(sheet.get(), QStringLiteral("loadingGroups"))));
    renderWidget(sheet.get(), QStringLiteral("create-key-sheet-loading"), QSize(440, 0));
    auto *failed = child<QWidget>(sheet.get(), QStringLiteral("groupLoadError"));
    ASSERT_TRUE(waitUntil([&] { return shown(failed); }));
    EXPECT_FALSE(shown(child<QWidget>(sheet.get(), QStringLiteral("loadingGroups"))));
    EXPECT_EQ(child<QLabel>(failed, QStringLiteral("groupLoadErrorText"))->text(),
              QStringLiteral("读取分组失败：down"));
    EXPECT_FALSE(createButton()->isEnabled());
    renderWidget(sheet.get(), QStringLiteral("create-key-sheet-group-error"), QSize(440, 0));

    service.clearScripts();
    click(child<QAbstractButton>(failed, QStringLiteral("retryGroupsButton")));
    ASSERT_TRUE(waitUntil([&] { return !rows().isEmpty(); }));
    EXPECT_FALSE(shown(failed));
    sheet.reset();

    QJsonArray withoutMiniMax;
    for (const QJsonValue &value : service.groups())
        if (value.toObject().value(QStringLiteral("platform")).toString() !=
            QStringLiteral("minimax"))
            withoutMiniMax.append(value);
    service.groups() = withoutMiniMax;
    loggedInModel();
    CreateKeySheet &forTool = open(Tool::minimaxCode);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(shown(child<QWidget>(&forTool, QStringLiteral("loadingGroups"))));
    EXPECT_FALSE(createButton()->isEnabled());
}

// The sheet opens on its name field. The group list, which arrives after
// the buttons were made, is one radio group: Tab stops in it once, on the
// first row before a choice and on the chosen row after one, then goes to
// 取消 and 创建 (passed over while disabled). The arrows move the choice
// (and stop at the list's ends), Space picks the focused row, and Return on
// a row creates once a name and a group are there. Assistive tools read
// radio buttons, the chosen one checked.
TEST_F(CreateKeySheetTest, GroupListIsOneRadioGroup)
{
    service.groups().append(group(9, QStringLiteral("Claude 备用"), QStringLiteral("anthropic")));
    service.groups().append(group(10, QStringLiteral("Claude 特价"), QStringLiteral("anthropic")));
    loggedInModel();
    sheet = std::make_unique<CreateKeySheet>(model(), Tool::claudeCode);
    CreateKeySheet &create = *sheet;
    ASSERT_TRUE(activate(sheet.get()));
    ASSERT_TRUE(waitUntil([&] { return row(10) != nullptr; }));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), name());
    EXPECT_EQ(tabWalk(3), (QStringList{QStringLiteral("groupRow_1"), QStringLiteral("cancelButton"),
                                       QStringLiteral("nameField")}));
    EXPECT_EQ(tabWalk(2, true),
              (QStringList{QStringLiteral("cancelButton"), QStringLiteral("groupRow_1")}));
    EXPECT_FALSE(create.groupID().has_value());

    auto checked = [&] {
        QList<qint64> ids;
        for (GroupRow *listed : rows()) {
            QAccessibleInterface *access = QAccessible::queryAccessibleInterface(listed);
            EXPECT_EQ(access->role(), QAccessible::RadioButton);
            EXPECT_TRUE(access->state().checkable);
            // Read by its name: the drawn mark inside is not a part of its own.
            EXPECT_EQ(access->childCount(), 0);
            EXPECT_TRUE(access->text(QAccessible::Name).startsWith(listed->groupName()));
            if (access->state().checked)
                ids.append(listed->groupID());
        }
        return ids;
    };
    EXPECT_EQ(checked(), QList<qint64>{});
    // Down and Up walk the list, each step a choice; the ends stop them.
    const struct
    {
        Qt::Key key;
        qint64 chosen;
    } steps[] = {{Qt::Key_Down, 9}, {Qt::Key_Down, 10}, {Qt::Key_Down, 10}, {Qt::Key_Up, 9},
                 {Qt::Key_Up, 1},   {Qt::Key_Up, 1},    {Qt::Key_Right, 9}};
    for (const auto &step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(QApplication::focusWidget(), row(step.chosen)) << step.chosen;
        EXPECT_EQ(create.groupID(), step.chosen);
        EXPECT_EQ(checked(), QList<qint64>{step.chosen});
    }
    // The name followed the choices.
    EXPECT_EQ(name()->text(), QStringLiteral("Claude 备用"));
    // One stop, now on the chosen row.
    EXPECT_EQ(tabWalk(4),
              (QStringList{QStringLiteral("cancelButton"), QStringLiteral("createButton"),
                           QStringLiteral("nameField"), QStringLiteral("groupRow_9")}));
    row(10)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(row(10), Qt::Key_Space);
    EXPECT_EQ(create.groupID(), 10);
    EXPECT_EQ(tabWalk(2, true),
              (QStringList{QStringLiteral("nameField"), QStringLiteral("createButton")}));

    // Return on a row presses 创建, not the row.
    row(10)->setFocus(Qt::OtherFocusReason);
    name()->clear();
    auto posts = [&] {
        int count = 0;
        for (const auto &request : service.requestsTo(QStringLiteral("/api/v1/keys")))
            count += request.method == "POST" ? 1 : 0;
        return count;
    };
    QTest::keyClick(row(10), Qt::Key_Return);
    EXPECT_EQ(posts(), 0);
    EXPECT_FALSE(create.working());
    EXPECT_EQ(create.groupID(), 10);
    name()->setText(QStringLiteral("回车建的"));
    QTest::keyClick(row(10), Qt::Key_Return);
    EXPECT_TRUE(create.working());
    ASSERT_TRUE(waitUntil([&] { return !create.working(); }));
    EXPECT_EQ(posts(), 1);
    QJsonObject sent;
    for (const auto &request : service.requestsTo(QStringLiteral("/api/v1/keys")))
        if (request.method == "POST")
            sent = request.json();
    EXPECT_EQ(sent.value(QStringLiteral("name")).toString(), QStringLiteral("回车建的"));
    EXPECT_EQ(sent.value(QStringLiteral("group_id")).toInt(), 10);
}

// The group list is named "分组" and holds only its rows, so each row's
// place is its place among the groups ("2 of 3").
TEST_F(CreateKeySheetTest, GroupListIsLabelledAndRowsKnowTheirPlace)
{
    service.groups().append(group(9, QStringLiteral("Claude 备用"), QStringLiteral("anthropic")));
    loggedInModel();
    open(std::nullopt);
    const QList<GroupRow *> listed = rows();
    ASSERT_GT(listed.size(), 2);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(
        sheet->findChild<QWidget *>(QStringLiteral("groupList")));
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("分组"));
    EXPECT_EQ(list->role(), QAccessible::Grouping);
    EXPECT_EQ(list->childCount(), listed.size());
    for (qsizetype i = 0; i < listed.size(); ++i) {
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(listed.at(i));
        EXPECT_EQ(access->parent(), list);
        EXPECT_EQ(list->indexOfChild(access), i);
    }
}
