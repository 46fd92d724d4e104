#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

class AppModel;
class QWidget;
class Updater;

// Walks through the window as a user would, with real mouse clicks and
// typing: log in, apply a key to Claude Code, visit every page; after each
// step the screen is saved as a PNG in the folder. Needs a real display
// (xvfb-run) so that the pictures are what the X server shows.
class WindowTour final : public QObject
{
    Q_OBJECT

public:
    WindowTour(QWidget *window, AppModel &model, QString folder, QString email, QString password);
    Q_DISABLE_COPY_MOVE(WindowTour)

    QCoro::Task<> run();
    // Logs in and applies a key, then opens each sheet of the window in
    // turn (at the window's size and at its minimum size) and shoots it.
    QCoro::Task<> runSheets(Updater &updater);

private:
    QCoro::Task<> shoot(const QString &name);
    QCoro::Task<> logInAndApply();
    QCoro::Task<> shootSheet(const QString &name);
    QCoro::Task<bool> until(const std::function<bool()> &condition, int milliseconds = 8000);
    template <typename T = QWidget> T *find(const QString &name) const;

    QWidget *m_window = nullptr;
    AppModel &m_model;
    QString m_folder;
    QString m_email;
    QString m_password;
    int m_shots = 0;
};
