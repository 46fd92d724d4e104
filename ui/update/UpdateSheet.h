#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QTimer>

#include "ui/vocabulary/Sheet.h"
#include "updater/Updater.h"

class QLabel;
class QProgressBar;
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
    // Follows a new phase: a new download fraction only moves the bar.
    void followPhase();
    void rebuildStatus();
    QWidget *makeStatus(const Updater::Phase &phase);
    // The bar and the percentage follow the download at most a few dozen
    // times a second, however often the fraction changes.
    void scheduleProgress();
    void showProgress();
    void rebuildButtons();
    QWidget *makeControl(Control control, bool enabled);

    Updater &m_updater;
    QLabel *m_versions = nullptr;
    QWidget *m_notes = nullptr;
    QWidget *m_status = nullptr;
    Updater::Phase::Case m_statusCase = Updater::Phase::Case::idle;
    QProgressBar *m_progress = nullptr;
    QLabel *m_progressText = nullptr;
    QTimer m_progressTimer;
    QElapsedTimer m_progressShown;
    // The status line is never lower than its tallest one-line phase, so the
    // sheet keeps its size from idle through the download and the install.
    int m_statusFloor = 0;
    QWidget *m_buttons = nullptr;
    QList<Control> m_shownControls;
    bool m_controlsEnabled = true;
    QVBoxLayout *m_column = nullptr;
};
