#include "ui/toolpage/BaseCard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoroTask>

#include "account/model/AppModel.h"
#include "engine/catalogue/Address.h"
#include "engine/catalogue/Settings.h"
#include "engine/writer/ShellHitText.h"
#include "ui/toolpage/AddressChip.h"
#include "ui/vocabulary/BadgeLabel.h"
#include "ui/vocabulary/Card.h"
#include "ui/vocabulary/ClearWidgets.h"
#include "ui/vocabulary/ElidedLabel.h"
#include "ui/vocabulary/FlowRow.h"
#include "ui/vocabulary/FocusRing.h"
#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/PlainLinkButton.h"
#include "ui/vocabulary/PrimaryButton.h"
#include "ui/vocabulary/SecondaryButton.h"
#include "ui/vocabulary/StyledButton.h"
#include "ui/vocabulary/SymbolLabel.h"
#include "ui/vocabulary/Symbols.h"
#include "ui/vocabulary/TextLabel.h"
#include "ui/vocabulary/ViewText.h"

namespace {

QCoro::Task<> saveAndClose(QPointer<AppModel> model, Tool tool, QString text,
                           std::function<void(bool)> done)
{
    bool saved = false;
    try {
        if (model)
            saved = co_await model->saveBase(tool, std::move(text));
    } catch (...) {
        // The model reports its own failures; the editor stays open.
    }
    done(saved);
}

} // namespace

QString BaseCard::hint(Tool tool)
{
    const QString root = QStringLiteral("填站点根地址即可（例如 ");
    const QString anthropic = QStringLiteral("填兼容 Anthropic Messages 协议的地址（例如 ");
    QString first = root;
    QString second;
    switch (tool) {
    case Tool::claudeCode:
    case Tool::claudeDesktop:
        second = QStringLiteral("），不要加 /v1 或 /anthropic。");
        break;
    case Tool::codex:
        second = QStringLiteral("），不要加 /v1。");
        break;
    case Tool::geminiCli:
        second = QStringLiteral("），不要加 /v1 或 /v1beta。");
        break;
    case Tool::grokBuild:
    case Tool::qwenCode:
        second = QStringLiteral("），工具箱会自动加上 /v1。");
        break;
    case Tool::deepseekHarness:
    case Tool::minimaxCode:
        first = anthropic;
        second = QStringLiteral("），不要加 /v1。");
        break;
    }
    return first + defaultSite() + second;
}

bool BaseCard::offersChoices(const QString &adminBase, const QList<Endpoint> &endpoints)
{
    return !endpoints.isEmpty() || adminBase != SITE();
}

bool BaseCard::selects(const QString &text, const QString &address)
{
    const std::optional<QString> normalized = normalizeBase(text);
    return normalized && *normalized == address;
}

BaseCard::BaseCard(AppModel &model, Tool tool, const ToolStatus &status, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_tool(tool)
    , m_status(status)
{
    setObjectName(QStringLiteral("baseCard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new QWidget;
    outer->addWidget(new Card(card, false, this));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *icon = new SymbolLabel(QStringLiteral("link"), 14, Palette::brand(), card);
    icon->setFixedWidth(20);
    icon->setAlignment(Qt::AlignCenter);
    header->addWidget(icon);
    header->addWidget(
        new TextLabel(QStringLiteral("API 地址"), 13.5, Palette::ink(), QFont::DemiBold, card));
    // A long address gives way in its middle, so the badge and the buttons
    // stay in the row.
    m_current = new ElidedLabel(QString(), Qt::ElideMiddle, card);
    m_current->setObjectName(QStringLiteral("currentBase"));
    m_current->setFont(Fonts::monospace(13));
    ViewText::paint(m_current, Palette::ink());
    m_current->setSelectableWhenWhole(true);
    header->addWidget(m_current);
    m_badge = new BadgeLabel(QString(), Fonts::system(10.5, QFont::DemiBold), card);
    m_badge->setObjectName(QStringLiteral("baseBadge"));
    header->addWidget(m_badge);
    header->addStretch(1);
    m_reset = new StyledButton(PlainLinkButton(), QStringLiteral("恢复默认"), card);
    m_reset->setObjectName(QStringLiteral("resetBaseButton"));
    m_reset->setFont(Fonts::system(12.5));
    connect(m_reset, &QAbstractButton::clicked, this,
            [this] { m_model.setCustomBase(m_tool, std::nullopt); });
    header->addWidget(m_reset);
    m_edit = new StyledButton(SecondaryButton(true), QStringLiteral("修改"), card);
    m_edit->setObjectName(QStringLiteral("editBaseButton"));
    connect(m_edit, &QAbstractButton::clicked, this, [this] {
        // The field takes the focus before its text changes: a screen reader
        // hears of the focus first and reads the field, not a caret move
        // that it would take for the focus arriving unannounced.
        setEditing(true);
        m_field->setText(m_model.base(m_tool));
    });
    header->addWidget(m_edit);
    column->addLayout(header);

    m_configuredNote = ViewText::wrapping(QString(), 11.5, Palette::warn(), QFont::Normal, card);
    m_configuredNote->setObjectName(QStringLiteral("configuredBaseNote"));
    column->addWidget(m_configuredNote);

    m_footer = ViewText::wrapping(
        QStringLiteral(
            "默认地址由 qorvex 管理员统一设置，一般不用改。已接入时改地址会立即重新应用；"
            "还没接入的，选密钥点「应用」后生效。"),
        11.5, Palette::muted(), QFont::Normal, card);
    m_footer->setObjectName(QStringLiteral("baseFooter"));
    column->addWidget(m_footer);

    m_editor = new QWidget(card);
    m_editor->setObjectName(QStringLiteral("baseEditor"));
    auto *editor = new QVBoxLayout(m_editor);
    editor->setContentsMargins(0, 0, 0, 0);
    editor->setSpacing(8);
    m_choices = new QWidget(m_editor);
    m_choices->setObjectName(QStringLiteral("baseChoices"));
    auto *choices = new QVBoxLayout(m_choices);
    choices->setContentsMargins(0, 0, 0, 0);
    choices->setSpacing(8);
    editor->addWidget(m_choices);

    auto *input = new QHBoxLayout;
    input->setSpacing(8);
    m_field = new QLineEdit(m_editor);
    m_field->setObjectName(QStringLiteral("baseField"));
    m_field->setPlaceholderText(QStringLiteral("https://…"));
    m_field->setFont(Fonts::monospace(13));
    m_field->setFrame(false);
    FocusRing::follow(m_field, 8);
    m_field->setAccessibleName(QStringLiteral("API 地址"));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 1px solid %1;"
                                          " border-radius: 8px; padding: 8px 10px; color: %2; }")
                               .arg(Palette::line().name(), Palette::ink().name()));
    connect(m_field, &QLineEdit::returnPressed, this, &BaseCard::save);
    connect(m_field, &QLineEdit::textChanged, this, &BaseCard::markChoices);
    input->addWidget(m_field, 1);
    auto *saveButton = new StyledButton(PrimaryButton(true), QStringLiteral("保存"), m_editor);
    saveButton->setObjectName(QStringLiteral("saveBaseButton"));
    connect(saveButton, &QAbstractButton::clicked, this, &BaseCard::save);
    input->addWidget(saveButton);
    auto *cancel = new StyledButton(SecondaryButton(true), QStringLiteral("取消"), m_editor);
    cancel->setObjectName(QStringLiteral("cancelBaseButton"));
    connect(cancel, &QAbstractButton::clicked, this, [this] { setEditing(false); });
    input->addWidget(cancel);
    editor->addLayout(input);
    QLabel *hintLabel =
        ViewText::wrapping(hint(tool), 11.5, Palette::muted(), QFont::Normal, m_editor);
    hintLabel->setObjectName(QStringLiteral("baseHint"));
    editor->addWidget(hintLabel);
    column->addWidget(m_editor);

    connect(&m_model, &AppModel::customBasesChanged, this, &BaseCard::refresh);
    connect(&m_model, &AppModel::adminBaseChanged, this, &BaseCard::refresh);
    connect(&m_model, &AppModel::adminBaseChanged, this, &BaseCard::rebuildChoices);
    connect(&m_model, &AppModel::adminEndpointsChanged, this, &BaseCard::rebuildChoices);
    rebuildChoices();
    setEditing(false);
}

void BaseCard::setStatus(const ToolStatus &status)
{
    m_status = status;
    refresh();
}

void BaseCard::refresh()
{
    const QString current = m_model.base(m_tool);
    const bool custom = m_model.isCustomBase(m_tool);
    m_current->setFullText(current);
    m_badge->setText(custom ? QStringLiteral("自定义") : QStringLiteral("默认"));
    m_badge->setColors(custom ? Palette::warn() : Palette::ok(),
                       custom ? Palette::warnSoft() : Palette::okSoft());
    m_reset->setVisible(!m_editing && custom);
    m_edit->setVisible(!m_editing);
    const bool differs = m_status.configuredBase && *m_status.configuredBase != current;
    m_configuredNote->setVisible(differs);
    if (differs)
        // Users send screenshots of this card: an address's password and
        // key stay cut as on the warning card.
        m_configuredNote->setText(QStringLiteral("配置文件里现在写的是 ") +
                                  ShellHitText::shown(*m_status.configuredBase) +
                                  QStringLiteral("，点下方密钥的「应用」后会改成上面的地址。"));
}

void BaseCard::setEditing(bool editing)
{
    m_editing = editing;
    refresh();
    // The closing editor hands the focus to "修改" on the same card: hiding
    // a focused field would pass it down the page, which would scroll there.
    if (!editing && m_editor->isAncestorOf(QApplication::focusWidget()))
        m_edit->setFocus(Qt::OtherFocusReason);
    m_footer->setVisible(!editing);
    m_editor->setVisible(editing);
    if (editing)
        m_field->setFocus();
}

void BaseCard::rebuildChoices()
{
    clearWidgets(m_choices);
    const QString adminBase = m_model.adminBase();
    const QList<Endpoint> &endpoints = m_model.adminEndpoints();
    const bool offered = offersChoices(adminBase, endpoints);
    m_choices->setVisible(offered);
    if (!offered)
        return;
    m_choices->layout()->addWidget(new TextLabel(QStringLiteral("选择站点提供的地址"), 12,
                                                 Palette::muted(), QFont::Normal, m_choices));
    auto *row = new FlowRow(m_choices);
    row->setObjectName(QStringLiteral("baseChoiceRow"));
    auto addChip = [this, row](const QString &title, const QString &address, const QString &note) {
        auto *chip = new AddressChip(title, address, note, row);
        connect(chip, &QAbstractButton::clicked, this,
                [this, address] { m_field->setText(address); });
        row->addWidget(chip);
    };
    addChip(QStringLiteral("默认"), adminBase, QString());
    for (const Endpoint &endpoint : endpoints)
        addChip(endpoint.name, endpoint.url, endpoint.note);
    m_choices->layout()->addWidget(row);
    markChoices();
}

void BaseCard::markChoices()
{
    const QString text = m_field->text();
    for (AddressChip *chip : m_choices->findChildren<AddressChip *>())
        chip->setSelected(selects(text, chip->address()));
}

void BaseCard::save()
{
    QPointer<BaseCard> self(this);
    saveAndClose(&m_model, m_tool, m_field->text(), [self](bool saved) {
        if (self && saved)
            self->setEditing(false);
    });
}
