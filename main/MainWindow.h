#pragma once

#include <memory>

#include <QMainWindow>
#include <QPointer>

class AppModel;
class AboutBox;
class QAction;
class Updater;

// The one window of the application: the root view with the model and the
// updater it owns for the life of the process, and the menu bar. The window
// manager keeps its frame, so moving, resizing and tiling work as usual.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;
    Q_DISABLE_COPY_MOVE(MainWindow)

    AppModel &model() { return *m_model; }
    Updater &updater() { return *m_updater; }

protected:
    void showEvent(QShowEvent *event) override;
    // Quitting stops a running update first (Updater::stopForQuit).
    void closeEvent(QCloseEvent *event) override;
    // The About box takes the quit shortcut along: it is a window of its own.
    void childEvent(QChildEvent *event) override;

private:
    void buildMenus();
    void showAbout();
    void fitScreen();

    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<Updater> m_updater;
    QPointer<AboutBox> m_about;
    QAction *m_quit = nullptr;
    bool m_started = false;
};
