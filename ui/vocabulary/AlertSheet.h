#pragma once

#include <QString>

#include "ui/vocabulary/AnyButtonStyle.h"
#include "ui/vocabulary/Sheet.h"

class InputField;
class QHBoxLayout;
class QKeyEvent;
class QScrollArea;
class QVBoxLayout;
class StyledButton;
class TextLabel;

// A short question or notice as a sheet: a bold line, an optional message
// below it and a row of buttons at the right, each closing the sheet with
// its own result. Escape closes it as rejected. A text too long for the
// window scrolls on its own above the buttons, which stay in sight: it
// opens at its start, and the arrows, PageUp/PageDown and Home/End scroll
// it from anywhere in the sheet. Assistive tools name the sheet by its
// title (the bold line unless set otherwise) and read the other texts once,
// as its description.
class AlertSheet final : public Sheet
{
    Q_OBJECT

public:
    AlertSheet(const QString &text, const QString &informativeText, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(AlertSheet)

    QString text() const;
    QString informativeText() const;
    // The texts below the title: the message assistive tools read with it.
    QString description() const override;

    // Adds a button after the ones added before; pressing it closes the
    // sheet with `result`.
    StyledButton *addButton(AnyButtonStyle style, const QString &text, int result);
    // The buttons, left to right.
    QList<StyledButton *> buttons() const { return m_buttons; }

    // Adds a one-line text field under the texts, holding `value`, named
    // for assistive tools by `accessibleName`; it takes the focus when the
    // sheet opens.
    InputField *addTextField(const QString &value, const QString &accessibleName);
    InputField *textField() const { return m_field; }

    // The view the texts scroll in.
    QScrollArea *messageArea() const { return m_message; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool scrollMessage(const QKeyEvent *event);

    TextLabel *m_text = nullptr;
    TextLabel *m_informative = nullptr;
    QScrollArea *m_message = nullptr;
    QVBoxLayout *m_extras = nullptr;
    InputField *m_field = nullptr;
    QHBoxLayout *m_row = nullptr;
    QList<StyledButton *> m_buttons;
};
