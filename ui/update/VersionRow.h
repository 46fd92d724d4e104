#pragma once

#include <QWidget>

class Updater;
class QLabel;
class QPushButton;
class StyledButton;

// The sidebar line with the running version and either the new-version chip
// or the link that checks by hand.
class VersionRow final : public QWidget
{
    Q_OBJECT

public:
    explicit VersionRow(Updater &updater, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(VersionRow)

private:
    void refresh();

    Updater &m_updater;
    QPushButton *m_chip = nullptr;
    StyledButton *m_check = nullptr;
};
