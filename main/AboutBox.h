#pragma once

#include <QDialog>

// The application's About box in the window's own look: its icon, its name
// and the running version, closed by one button.
class AboutBox final : public QDialog
{
    Q_OBJECT

public:
    explicit AboutBox(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(AboutBox)

protected:
    // Return closes the box, as its one button would.
    void keyPressEvent(QKeyEvent *event) override;
};
