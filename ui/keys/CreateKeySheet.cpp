/*
 * A sheet for creating a key: the user names it and picks one group from a list read from the
 * model, then a coroutine asks the model to create it. The constructor builds the name field and
 * three alternatives for the group area: a loading row, an error with retry, and a scrolling list
 * of GroupRow rows that act as one radio group. It then shows any groups already known and starts
 * a fresh load. refresh() is where visibility, selection, the Tab stop, the create button and the
 * sheet height are derived from m_groupID, m_working, m_groupLoadError and the model's groups.
 */
#include "ui/keys/CreateKeySheet.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QScrollArea>
#include <QVBoxLayout>

#include "account/model/AppModel.h"
#include "ui/keys/GroupRow.h"
#include "ui/vocabulary/AccessibleRole.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/InputField.h"
#include "ui/vocabulary/Notice.h"
#include "ui/vocabulary/PageScroll.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/PrimaryButton.h"
#include "ui/vocabulary/SecondaryButton.h"
#include "ui/vocabulary/SheetHost.h"
#include "ui/vocabulary/Spinner.h"
#include "ui/vocabulary/StyledButton.h"
#include "ui/vocabulary/TextLabel.h"

namespace {

constexpr int sheetWidth = SheetHost::sheetWidth;
// This is both the loading row's height and the cap on the scrolling list, so the sheet keeps one
// height when the list replaces the spinner.
constexpr int maximumGroupListHeight = 260;

// Makes a column with a small muted caption above whatever the caller adds.
QVBoxLayout *block(const QString &label)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(new TextLabel(label, 12.5, Palette::muted()));
    return column;
}

} // namespace

CreateKeySheet::CreateKeySheet(AppModel &model, std::optional<Tool> tool, QWidget *parent)
    : Sheet(parent)
    , m_model(&model)
    , m_tool(tool)
{
    setObjectName(QStringLiteral("createKeySheet"));
    setTitle(QStringLiteral("创建密钥"));
    setFixedWidth(sheetWidth);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(new TextLabel(QStringLiteral("创建密钥"), 18, Palette::ink(), QFont::Bold));

    QVBoxLayout *name = block(QStringLiteral("名称"));
    m_nameField =
        new InputField(QStringLiteral("比如：我的 Claude"), Fonts::body(), QMarginsF(8, 6, 8, 6));
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_nameField->setAccessibleName(QStringLiteral("名称"));
    name->addWidget(m_nameField);
    column->addLayout(name);

    QVBoxLayout *groups = block(QStringLiteral("分组（决定能用哪些模型和价格）"));
    m_loadingRow = new QWidget;
    m_loadingRow->setObjectName(QStringLiteral("loadingGroups"));
    auto *loading = new QHBoxLayout(m_loadingRow);
    loading->setContentsMargins(0, 0, 0, 0);
    loading->addWidget(new Spinner(0.6));
    loading->addWidget(new TextLabel(QStringLiteral("正在读取分组…"), 13, Palette::muted()));
    loading->addStretch(1);
    // The list's whole height from the start: a tiling compositor keeps a
    // sheet at the size it was first shown with.
    m_loadingRow->setFixedHeight(maximumGroupListHeight);
    loading->setAlignment(Qt::AlignTop);
    groups->addWidget(m_loadingRow);

    // In place of the spinner when the groups could not be read.
    m_groupError = new QWidget;
    m_groupError->setObjectName(QStringLiteral("groupLoadError"));
    auto *failed = new QHBoxLayout(m_groupError);
    failed->setContentsMargins(0, 0, 0, 0);
    failed->setSpacing(10);
    m_groupErrorText = new TextLabel({}, 13, Palette::danger());
    Notice::mark(m_groupErrorText);
    m_groupErrorText->setObjectName(QStringLiteral("groupLoadErrorText"));
    m_groupErrorText->setWrapping(true);
    failed->addWidget(m_groupErrorText, 1);
    auto *retry = new StyledButton(SecondaryButton(true), QStringLiteral("重试"));
    retry->setObjectName(QStringLiteral("retryGroupsButton"));
    failed->addWidget(retry, 0, Qt::AlignTop);
    groups->addWidget(m_groupError);

    m_groupList = new QWidget;
    m_groupList->setObjectName(QStringLiteral("groupList"));
    // The rows are its only parts, so each one's place reads "1 of 8".
    AccessibleRole::set(m_groupList, QAccessible::Grouping);
    m_groupList->setAccessibleName(QStringLiteral("分组"));
    m_groupColumn = new QVBoxLayout(m_groupList);
    m_groupColumn->setContentsMargins(0, 0, 0, 0);
    m_groupColumn->setSpacing(6);
    m_groupScroll = new PageScroll(m_groupList);
    m_groupScroll->setMaximumHeight(maximumGroupListHeight);
    groups->addWidget(m_groupScroll);

    // With a tool, the hint says only that tool's groups are listed; without one, it tells which
    // series of groups each tool uses.
    auto *hint = new TextLabel(
        tool ? QStringLiteral("这里只列出 ") + Tools::title(*tool) +
                   QStringLiteral(" 能用的分组。价格见网站「模型价格」页。")
             : QStringLiteral(
                   "用 Claude Code / Claude 桌面版选 Claude 系列分组；用 Codex 选 Codex "
                   "系列分组；用 Gemini CLI / Grok Build / DeepSeek Harness / Qwen Code / "
                   "MiniMax Code 选对应的分组。价格见网站「模型价格」页。"),
        11.5, Palette::muted());
    hint->setObjectName(QStringLiteral("groupHint"));
    hint->setWrapping(true);
    groups->addWidget(hint);
    column->addLayout(groups);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new StyledButton(SecondaryButton(true), QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    m_createButton = new StyledButton(PrimaryButton(true));
    m_createButton->setObjectName(QStringLiteral("createButton"));
    buttons->addWidget(cancel);
    buttons->addWidget(m_createButton);
    column->addLayout(buttons);

    // Return creates once a name and a group are chosen; Escape cancels.
    setDefaultButton(m_createButton);
    setFirstFocus(m_nameField);
    connect(cancel, &QAbstractButton::clicked, this, &Sheet::reject);
    connect(m_createButton, &QAbstractButton::clicked, this, &CreateKeySheet::create);
    // The returned task is dropped. runLoadGroups itself returns early while a load is already
    // running.
    connect(retry, &QAbstractButton::clicked, this, [this] { runLoadGroups(); });
    connect(m_nameField, &QLineEdit::textChanged, this, &CreateKeySheet::refresh);
    // Any later change to the model's groups rebuilds the rows.
    connect(&model, &AppModel::groupsChanged, this, &CreateKeySheet::rebuildGroups);
    rebuildGroups();
    // Groups known from an earlier load show at once; the answer replaces them.
    runLoadGroups();
}

// Trims tabs and Unicode space separators from both ends; newlines and other whitespace stay. For
// example, a tab, then "我的 Claude", then an ideographic space becomes "我的 Claude". A name that is
// all blanks becomes empty, which keeps the create button disabled.
QString CreateKeySheet::trimmedName(const QString &name)
{
    auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && blank(name.at(start)))
        ++start;
    while (end > start && blank(name.at(end - 1)))
        --end;
    return name.mid(start, end - start);
}

void CreateKeySheet::rebuildGroups()
{
    // Returns at once when the model is no longer there.
    if (!m_model)
        return;
    // A fresh answer replaces the rows; the focus stays on the same group.
    std::optional<qint64> focusedGroup;
    for (GroupRow *row : std::as_const(m_groupRows))
        if (row->hasFocus())
            focusedGroup = row->groupID();
    for (GroupRow *row : std::as_const(m_groupRows)) {
        // Rows leave the layout and hide at once; deleteLater defers their deletion to the event
        // loop.
        m_groupColumn->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_groupRows.clear();
    // Only the groups for m_tool are listed, or all of them when there is no tool.
    const QJsonArray listed = m_model->groups(m_tool);
    for (const QJsonValue &value : listed) {
        const QJsonObject group = value.toObject();
        auto *row = new GroupRow(group);
        // Each handler holds its group's object by value, so a click picks exactly that group.
        connect(row, &QAbstractButton::clicked, this, [this, group] { pick(group); });
        connect(row, &GroupRow::stepRequested, this,
                [this, row](int step) { stepFrom(row, step); });
        connect(row, &GroupRow::submitted, this, [this] {
            // Return on a group is the sheet's: it creates once it can.
            if (m_createButton->isEnabled())
                m_createButton->click();
        });
        m_groupColumn->addWidget(row);
        m_groupRows.append(row);
    }
    // refresh runs first so that focus policies, and with them the Tab stop, match the new rows
    // before focus is restored.
    refresh();
    if (focusedGroup) {
        // If the focused group is gone, focus falls to the Tab-stop row. If there are no rows,
        // focus is not moved.
        GroupRow *again = tabStopRow();
        for (GroupRow *row : std::as_const(m_groupRows))
            if (row->groupID() == *focusedGroup)
                again = row;
        if (again)
            again->setFocus(Qt::OtherFocusReason);
    }
}

GroupRow *CreateKeySheet::tabStopRow() const
{
    // Returns the chosen row when it is listed, else the first row, or nullptr for an empty list.
    // For example, if chosen group 7 is not listed, the first row is returned.
    for (GroupRow *row : m_groupRows)
        if (m_groupID && row->groupID() == *m_groupID)
            return row;
    return m_groupRows.isEmpty() ? nullptr : m_groupRows.first();
}

void CreateKeySheet::stepFrom(GroupRow *row, int step)
{
    // There is no wrap-around. With 5 rows, stepping +1 from index 4 gives 5 and does nothing. A
    // row not in the list gives index -1 and also does nothing.
    const qsizetype at = m_groupRows.indexOf(row);
    const qsizetype to = at + step;
    if (at < 0 || to < 0 || to >= m_groupRows.size())
        return;
    GroupRow *next = m_groupRows.at(to);
    // Moving on is choosing, as in any radio group.
    pick(next->group());
    // The focus reason follows the direction, as Tab and Shift+Tab would.
    next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    if (auto *scroll = m_groupScroll->scrollArea())
        scroll->ensureWidgetVisible(next, 0, 0);
}

void CreateKeySheet::pick(const QJsonObject &group)
{
    // Only the group's ID is kept as the selection.
    m_groupID = GroupRow::idOf(group);
    // The name follows the group only when the sheet has a tool. For example, an empty name
    // becomes the picked group's name, but a name the user typed such as "work" stays.
    if (m_tool && m_model) {
        // The name follows the pick while it is empty or still some group's
        // name; a name of the user's own stays.
        const QString current = m_nameField->text();
        bool followsGroup = current.isEmpty();
        // The name is compared against every group the model knows, not only the listed ones.
        for (const QJsonValue &value : m_model->groups()) {
            const QJsonValue groupName = value.toObject().value(QStringLiteral("name"));
            if (!current.isEmpty() && groupName.isString() && groupName.toString() == current)
                followsGroup = true;
        }
        if (followsGroup)
            m_nameField->setText(GroupRow::nameOf(group));
    }
    refresh();
}

void CreateKeySheet::create()
{
    // Ignores the call without a chosen group or while a create is running. Setting m_working and
    // calling refresh disables the button until the create ends.
    if (!m_groupID || m_working)
        return;
    m_working = true;
    refresh();
    // The task is not awaited; the create goes on after this returns.
    runCreate(trimmedName(m_nameField->text()), *m_groupID);
}

QCoro::Task<> CreateKeySheet::runCreate(QString name, qint64 groupID)
{
    // The QPointer tells whether the sheet was destroyed during the await, and if so nothing of it
    // is touched.
    QPointer<CreateKeySheet> self(this);
    bool created = false;
    try {
        // An exception counts as not created: the button comes back enabled and the sheet stays
        // open.
        created = co_await m_model->createKey(name, groupID);
    } catch (...) {
        // The model reports failures in its banner.
    }
    if (!self)
        co_return;
    m_working = false;
    refresh();
    if (created)
        accept();
}

QCoro::Task<> CreateKeySheet::runLoadGroups()
{
    QPointer<CreateKeySheet> self(this);
    QPointer<AppModel> model = m_model;
    if (!model || m_loadingGroups)
        co_return;
    m_loadingGroups = true;
    // Clearing the old error brings the spinner back while retrying.
    m_groupLoadError.reset();
    refresh();
    std::optional<QString> failure;
    try {
        failure = co_await model->loadGroups();
    } catch (...) {
        // An exception becomes an empty message, so the error row still shows with only its
        // prefix.
        failure = QString();
    }
    if (!self)
        co_return;
    // The model keeps the groups it had; the error shows only while none are known.
    m_loadingGroups = false;
    // std::nullopt means the load succeeded.
    m_groupLoadError = std::move(failure);
    refresh();
}

void CreateKeySheet::refresh()
{
    // Here "loaded" means the model knows any group at all, whatever m_tool is.
    const bool loaded = m_model && !m_model->groups().isEmpty();
    // Three states: groups known shows the list; no groups and an error shows the error row; no
    // groups and no error shows the spinner.
    const bool failed = !loaded && m_groupLoadError.has_value();
    m_loadingRow->setVisible(!loaded && !failed);
    m_groupError->setVisible(failed);
    if (failed)
        m_groupErrorText->setText(QStringLiteral("读取分组失败：") + *m_groupLoadError);
    m_groupScroll->setVisible(loaded);
    // The list is one radio group: one Tab stop, the chosen row (the first
    // before a choice); the arrows walk the rest.
    GroupRow *stop = tabStopRow();
    for (GroupRow *row : std::as_const(m_groupRows)) {
        row->setSelected(m_groupID && *m_groupID == row->groupID());
        // ClickFocus leaves the other rows reachable by mouse and arrow keys but out of the Tab
        // chain.
        row->setFocusPolicy(row == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }

    m_createButton->setText(m_working ? QStringLiteral("创建中…") : QStringLiteral("创建"));
    // The button is enabled only with a chosen group, a trimmed name that is not empty, and no
    // create running.
    m_createButton->setEnabled(!m_working && m_groupID.has_value() &&
                               !trimmedName(m_nameField->text()).isEmpty());
    if (layout()) {
        // Activating first makes the height reflect the visibility changes just made. The height
        // is taken for the fixed sheet width, and sizeHint is used when the layout reports no
        // height for that width.
        layout()->activate();
        const int height = layout()->totalHeightForWidth(sheetWidth);
        setFixedSize(sheetWidth, height > 0 ? height : sizeHint().height());
    }
}
