#include "ui/vocabulary/AlertSheet.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "ui/vocabulary/Fonts.h"
#include "ui/vocabulary/InputField.h"
#include "ui/vocabulary/OverlayScrollBar.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/SheetHost.h"
#include "ui/vocabulary/StyledButton.h"
#include "ui/vocabulary/TextLabel.h"
#include "ui/vocabulary/ViewText.h"

namespace {

constexpr int padding = 24;
constexpr int textWidth = SheetHost::sheetWidth - 2 * padding;
// The texts keep clear of the scroll bar drawn over the message's right
// edge, whether it shows or not: a text never rewraps as the bar comes.
constexpr int wrapWidth = textWidth - OverlayScrollBar::thickness - 2 * OverlayScrollBar::inset;
// However low the window, this much of the text stays in sight.
constexpr int minimumMessageHeight = 64;

// The view the texts scroll in: as tall as the texts, and willing to give
// way down to a few lines when the window is lower than the sheet.
class MessageArea final : public QScrollArea
{
public:
    explicit MessageArea(QWidget *content)
    {
        setObjectName(QStringLiteral("alertMessage"));
        // The keys reach it through the sheet; Tab passes it by.
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        OverlayScrollBar::attach(this);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        setWidget(content);
        content->setAutoFillBackground(false);
    }

    QSize sizeHint() const override { return {textWidth, contentHeight()}; }
    QSize minimumSizeHint() const override
    {
        return {textWidth, std::min(contentHeight(), minimumMessageHeight)};
    }

private:
    int contentHeight() const
    {
        const QWidget *content = widget();
        return content->hasHeightForWidth() ? content->heightForWidth(textWidth)
                                            : content->sizeHint().height();
    }
};

} // namespace

AlertSheet::AlertSheet(const QString &text, const QString &informativeText, QWidget *parent)
    : Sheet(parent)
{
    setObjectName(QStringLiteral("alertSheet"));
    setTitle(text);
    setFixedWidth(SheetHost::sheetWidth);

    auto *texts = new QWidget;
    auto *textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(8);
    m_text = ViewText::wrapping(text, 14, Palette::ink(), QFont::DemiBold, texts);
    m_text->setObjectName(QStringLiteral("alertText"));
    m_text->setFixedWidth(wrapWidth);
    m_text->setVisible(!text.isEmpty());
    textColumn->addWidget(m_text);
    m_informative = ViewText::wrapping(informativeText, 12.5, Palette::ink(), QFont::Normal, texts);
    m_informative->setObjectName(QStringLiteral("alertInformativeText"));
    m_informative->setFixedWidth(wrapWidth);
    m_informative->setVisible(!informativeText.isEmpty());
    textColumn->addWidget(m_informative);
    textColumn->addStretch(1);
    m_message = new MessageArea(texts);
    setDescription({}, {m_message});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(0);
    column->addWidget(m_message);
    // Holds the text field, once there is one.
    m_extras = new QVBoxLayout;
    m_extras->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_extras);
    column->addSpacing(26);
    m_row = new QHBoxLayout;
    m_row->setSpacing(10);
    m_row->addStretch(1);
    column->addLayout(m_row);
}

QString AlertSheet::text() const
{
    return m_text->text();
}

QString AlertSheet::informativeText() const
{
    return m_informative->text();
}

QString AlertSheet::description() const
{
    QStringList message;
    if (!m_text)
        return {};
    // A text that names the text field is read with the field.
    const auto namesField = [this](const QString &part) {
        return m_field && m_field->accessibleName() == part;
    };
    if (!text().isEmpty() && text() != title() && !namesField(text()))
        message.append(text());
    if (!informativeText().isEmpty() && !namesField(informativeText()))
        message.append(informativeText());
    return message.join(u'\n');
}

StyledButton *AlertSheet::addButton(AnyButtonStyle style, const QString &text, int result)
{
    auto *button = new StyledButton(std::move(style), text, this);
    m_row->addWidget(button);
    m_buttons.append(button);
    // Up and Down scroll the text, not move between the buttons.
    button->installEventFilter(this);
    connect(button, &QAbstractButton::clicked, this, [this, result] { done(result); });
    return button;
}

InputField *AlertSheet::addTextField(const QString &value, const QString &accessibleName)
{
    if (m_field)
        return m_field;
    m_field = new InputField({}, Fonts::body(), QMarginsF(8, 6, 8, 6), false, this);
    m_field->setObjectName(QStringLiteral("alertField"));
    m_field->setText(value);
    m_field->selectAll();
    m_field->setAccessibleName(accessibleName);
    m_extras->setContentsMargins(0, 14, 0, 0);
    m_extras->addWidget(m_field);
    setFirstFocus(m_field);
    return m_field;
}

void AlertSheet::keyPressEvent(QKeyEvent *event)
{
    if (scrollMessage(event)) {
        event->accept();
        return;
    }
    Sheet::keyPressEvent(event);
}

bool AlertSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress &&
        m_buttons.contains(qobject_cast<StyledButton *>(watched)) &&
        scrollMessage(static_cast<QKeyEvent *>(event)))
        return true;
    return Sheet::eventFilter(watched, event);
}

bool AlertSheet::scrollMessage(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    const bool control = modifiers == Qt::ControlModifier;
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Up:
        action = plain ? QAbstractSlider::SliderSingleStepSub : action;
        break;
    case Qt::Key_Down:
        action = plain ? QAbstractSlider::SliderSingleStepAdd : action;
        break;
    case Qt::Key_PageUp:
        action = plain ? QAbstractSlider::SliderPageStepSub : action;
        break;
    case Qt::Key_PageDown:
        action = plain ? QAbstractSlider::SliderPageStepAdd : action;
        break;
    case Qt::Key_Home:
        action = plain || control ? QAbstractSlider::SliderToMinimum : action;
        break;
    case Qt::Key_End:
        action = plain || control ? QAbstractSlider::SliderToMaximum : action;
        break;
    default:
        break;
    }
    if (action == QAbstractSlider::SliderNoAction)
        return false;
    m_message->verticalScrollBar()->triggerAction(action);
    return true;
}
