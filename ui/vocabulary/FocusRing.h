#pragma once

#include <QFocusFrame>
#include <QMargins>

// The keyboard focus ring: a `brand` outline just outside a control's shape,
// shown while the focus came by the keyboard and gone after a click, as the
// platform draws one. It lies over the page (a child of the nearest scroll
// view or of the window), so no container clips it, and follows the control
// as it moves. One ring serves the application; KeyboardFocus shows it.
// QFocusFrame keeps following a control that is hidden, and does not notice
// when a view between the control and the ring leaves its place: the ring
// lets go of the control as soon as either happens, so it never places
// itself by a control that no longer lies in its parent.
class FocusRing final : public QFocusFrame
{
    Q_OBJECT

public:
    // From the control's outline: a gap, then the ring.
    static constexpr qreal gap = 1;
    static constexpr qreal width = 2.5;
    // How far the ring reaches outside the control's rectangle.
    static constexpr int margin = 4;

    // The control draws the ring around its rectangle less `inset`, with
    // corners of `radius`; a negative radius rounds the ends (a capsule).
    static void follow(QWidget *control, qreal radius, QMargins inset = {});
    // The control opted in with follow().
    static bool follows(const QWidget *control);

    // Shows the ring around the control, or hides it for nothing.
    static void showAround(QWidget *control);
    // The control the ring is shown around, or nothing.
    static QWidget *shownAround();
    // The control the ring follows, shown around or not (a control scrolled
    // out of its view keeps the ring, hidden); nothing when it follows none.
    static QWidget *following();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    FocusRing();
    // The ring can stand around the control: the control lies inside the
    // ring's parent and shows.
    bool placeable() const;
    void drop();
    // Shows the hidden ring once its control has come into the view.
    void revealInView();
};
