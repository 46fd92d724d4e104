#pragma once

#include <QString>

#include "ui/vocabulary/AnyButtonStyle.h"
#include "ui/vocabulary/Sheet.h"

class StyledButton;
class TextLabel;
class QHBoxLayout;

// A short question or notice as a sheet: a bold line, an optional message
// below it and a row of buttons at the right, each closing the sheet with
// its own result. Escape closes it as rejected.
class AlertSheet final : public Sheet
{
    Q_OBJECT

public:
    AlertSheet(const QString &text, const QString &informativeText, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(AlertSheet)

    QString text() const;
    QString informativeText() const;

    // Adds a button after the ones added before; pressing it closes the
    // sheet with `result`.
    StyledButton *addButton(AnyButtonStyle style, const QString &text, int result);
    // The buttons, left to right.
    QList<StyledButton *> buttons() const { return m_buttons; }

private:
    TextLabel *m_text = nullptr;
    TextLabel *m_informative = nullptr;
    QHBoxLayout *m_row = nullptr;
    QList<StyledButton *> m_buttons;
};
