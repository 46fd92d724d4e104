#include "ui/vocabulary/InputField.h"

#include <algorithm>
#include <cmath>

#include "ui/vocabulary/FocusRing.h"
#include "ui/vocabulary/Palette.h"
#include "ui/vocabulary/SecretText.h"

namespace {

// QLineEdit keeps 2 pixels left and right and 1 above and below between its
// contents rectangle and the text, inside the border of 1.
constexpr int lineEditHorizontalMargin = 2;
constexpr int lineEditVerticalMargin = 1;
constexpr int border = 1;

int cssPadding(qreal padding, int inner)
{
    return std::max(0, static_cast<int>(std::lround(padding)) - border - inner);
}

} // namespace

InputField::InputField(const QString &placeholder, const QFont &font, QMarginsF padding,
                       bool secure, QWidget *parent)
    : QLineEdit(parent)
{
    setFont(font);
    setPlaceholderText(placeholder);
    // The placeholder is the field's title; a field labelled above may name
    // itself after the label instead.
    setAccessibleName(placeholder);
    if (secure) {
        setEchoMode(QLineEdit::Password);
        // A secret is never offered to the clipboard from here.
        setContextMenuPolicy(Qt::NoContextMenu);
        // Nor is any of its characters told to assistive tools.
        SecretText::guard();
    }
    setStyleSheet(
        QStringLiteral("QLineEdit { background: white; border: %1px solid %2; border-radius: 9px;"
                       " padding: %3px %4px %5px %6px; color: %7; }")
            .arg(border)
            .arg(Palette::line().name())
            .arg(cssPadding(padding.top(), lineEditVerticalMargin))
            .arg(cssPadding(padding.right(), lineEditHorizontalMargin))
            .arg(cssPadding(padding.bottom(), lineEditVerticalMargin))
            .arg(cssPadding(padding.left(), lineEditHorizontalMargin))
            .arg(Palette::ink().name()));
    FocusRing::follow(this, 9);
}
