#pragma once

#include <QList>

#include "ui/vocabulary/Sheet.h"
#include "updater/Updater.h"

class QLabel;
class QVBoxLayout;

// The sheet that offers a new version and follows its download and install,
// phase by phase.
class UpdateSheet final : public Sheet
{
    Q_OBJECT

public:
    // The controls of the button row, left to right (the flexible space
    // between the skip link and the rest is implied).
    enum class Control
    {
        skip,
        downloadPage,
        later,
        update,
        retry,
        updating,
        ok,
    };
    static QList<Control> controls(const Updater::Phase &phase);
    // f × 100 truncated toward zero.
    static int percent(double fraction);

    explicit UpdateSheet(Updater &updater, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(UpdateSheet)

    // Closing by Escape is refused while busy.
    void reject() override;

private:
    void rebuildHeader();
    void rebuildStatus();
    void rebuildButtons();
    QWidget *makeControl(Control control, bool enabled);

    Updater &m_updater;
    QLabel *m_versions = nullptr;
    QWidget *m_notes = nullptr;
    QWidget *m_status = nullptr;
    QWidget *m_buttons = nullptr;
    QVBoxLayout *m_column = nullptr;
};
