#pragma once

#include <chrono>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWebEnginePage;
class QWebEngineProfile;

// The one persistent web profile that every web page of the window shares,
// with its cookies, local storage and cache in a folder of its own under the
// application's folder. Nothing of the web engine starts before the first
// page asks for the profile.
//
// Qt 6.4 cannot clear the local storage of every origin, so clearing retires
// the profile whole: live pages are asked to drop their web views, a fresh
// profile takes over in a new folder, and the old profile is deleted with its
// folder once its last page is gone. Main thread only.
class WebDataStore final : public QObject
{
    Q_OBJECT

public:
    static WebDataStore &instance();
    Q_DISABLE_COPY_MOVE(WebDataStore)

    // The profile in force; made (with its folder) on the first call.
    QWebEngineProfile *profile();
    // Whether a profile has been made yet in this process.
    bool started() const { return m_profile != nullptr; }

    // Pages made with profile() report here, so that a retired profile is
    // deleted only after its last page.
    void track(QWebEnginePage *page);
    // How many pages of the profile in force are tracked: only open ones,
    // once the event loop has run after a page went.
    qsizetype pagesTracked() const { return m_pages.size(); }

    // Removes every cookie, local storage and session storage of every site.
    // Returns at once; the old folder goes when its last page is gone.
    void clear();

    // "<application folder>/WebData": one numbered folder per profile.
    static QString rootFolder();
    // The folder of the profile in force; empty before the first profile().
    QString folder() const { return m_folder; }

Q_SIGNALS:
    // The profile is being retired: drop every web view made with it now and
    // make new ones from profile().
    void retiring();
    // A retired profile and its folder are gone (shortly after its last page).
    void retired(const QString &folder);

private:
    // How long a deleted profile's services may go on writing their last
    // state into its folder.
    static constexpr std::chrono::milliseconds shutdownSettleTime{1500};

    WebDataStore() = default;
    ~WebDataStore() override = default;

    struct Retiree
    {
        QWebEngineProfile *profile = nullptr;
        QString folder;
        QList<QPointer<QWebEnginePage>> pages;
    };

    void makeProfile();
    void removeStaleFolders();
    void pageGone();
    void dropFinishedRetirees();
    static void deleteAtExit();

    QWebEngineProfile *m_profile = nullptr;
    QString m_folder;
    int m_generation = 0;
    QList<QPointer<QWebEnginePage>> m_pages;
    QList<Retiree> m_retirees;
};

// Logs the web pages out: removes cookies, local storage and session storage
// of every site from the store the pages share. Nothing when no web page was
// ever shown. Returns at once and reports nothing.
void clearWebLogin();
