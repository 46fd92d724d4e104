#pragma once

#include <QAbstractButton>
#include <QTimer>

#include "ui/vocabulary/AnyButtonStyle.h"

// A button drawn by a button style: the label (an optional symbol or spinner
// and the text) inside the style's padding and background. The whole padded
// rectangle takes clicks. The look follows the pressed state and whether the
// button or any container above it is disabled. Keyboard focus shows the
// focus ring around the style's shape; a button without text is named by
// its tooltip for assistive tools.
class StyledButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit StyledButton(AnyButtonStyle style, const QString &text = {},
                          QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(StyledButton)

    void setButtonStyle(AnyButtonStyle style);
    const AnyButtonStyle &buttonStyle() const { return m_style; }
    // The look the style gives the button in its current state.
    ButtonLook currentLook() const;

    // A symbol drawn before the text (after it with setSymbolAfterText).
    void setSymbol(const QString &name);
    QString symbol() const { return m_symbol; }
    void setSymbolAfterText(bool after);
    // The symbol's size in pixels; 0 follows the label font.
    void setSymbolSize(qreal size);

    // While busy a small spinner takes the symbol's place.
    void setBusy(bool busy);
    bool busy() const { return m_busy; }

    // Gap between the symbol and the text; 6 unless set.
    void setSpacing(qreal spacing);
    // The label is at least this wide, centred within the padding.
    void setMinimumLabelWidth(qreal width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct LabelMetrics
    {
        qreal iconWidth = 0;
        qreal iconHeight = 0;
        qreal textWidth = 0;
        qreal textHeight = 0;
        qreal gap = 0;
        qreal width() const { return iconWidth + gap + textWidth; }
    };
    QFont labelFont(const ButtonLook &look) const;
    QFont symbolFont(const QFont &label) const;
    LabelMetrics measure(const ButtonLook &look) const;
    void followFocusRing();

    AnyButtonStyle m_style;
    QString m_symbol;
    bool m_symbolAfterText = false;
    qreal m_symbolSize = 0;
    bool m_busy = false;
    qreal m_spacing = 6;
    qreal m_minimumLabelWidth = 0;
    int m_spinnerPhase = 0;
    QString m_toolTipName; // the accessible name taken from the tooltip
    QTimer m_spinnerTimer;
};
