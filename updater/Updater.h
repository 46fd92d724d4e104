#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include "account/model/Banner.h"
#include "updater/UpdateInfo.h"

class QTimer;

// The application's update controller: checks the manifest shortly after
// start, every six hours and on request, offers a newer version through its
// observable fields (the update sheet binds to them), downloads and verifies
// the disk image, installs it over the running bundle and relaunches.
// One instance lives for the whole process; every member runs on the main
// thread except the static installer functions, which block and may run on
// any thread.
class Updater final : public QObject
{
    Q_OBJECT

public:
    // What the update sheet shows. Values are equal when case and payload are.
    class Phase
    {
    public:
        enum class Case
        {
            idle,        // nothing running
            downloading, // payload: fraction 0 to 1
            installing,  // the installer runs in the background
            failed,      // payload: message; the download or its verification failed
            manual,      // payload: message; the image was opened for a manual install
        };

        Phase() = default;
        static Phase idle() { return {}; }
        static Phase downloading(double fraction) { return Phase(Case::downloading, fraction, {}); }
        static Phase installing() { return Phase(Case::installing, 0.0, {}); }
        static Phase failed(QString message)
        {
            return Phase(Case::failed, 0.0, std::move(message));
        }
        static Phase manual(QString message)
        {
            return Phase(Case::manual, 0.0, std::move(message));
        }

        Case kind() const { return m_case; }
        // The fraction of downloading; 0 otherwise.
        double fraction() const { return m_fraction; }
        // The message of failed and manual; empty otherwise.
        const QString &message() const { return m_message; }
        // A download or an install is running.
        bool isBusy() const { return m_case == Case::downloading || m_case == Case::installing; }

        friend bool operator==(const Phase &, const Phase &) = default;

    private:
        Phase(Case c, double fraction, QString message)
            : m_case(c)
            , m_fraction(fraction)
            , m_message(std::move(message))
        {}

        Case m_case = Case::idle;
        double m_fraction = 0.0;
        QString m_message;
    };

    // A failure of the updater whose text is shown to the user as it is.
    class UpdateError final : public std::runtime_error
    {
    public:
        explicit UpdateError(const QString &message);
        QString message() const;
    };

    // What a controller works against; the defaults are the real ones,
    // tests shorten the timings and point it at stand-ins.
    struct Options
    {
        std::optional<QString> manifestURL;    // nothing: UPDATE_MANIFEST_URL()
        std::optional<QString> runningVersion; // nothing: APP_VERSION()
        std::chrono::milliseconds firstCheckDelay{3000};
        std::chrono::milliseconds checkInterval{std::chrono::hours(6)};
        std::chrono::milliseconds manifestTimeout{15000};
        std::chrono::milliseconds downloadTimeout{60000};
        // A download that brings less than 64 KiB in any window this long has stalled.
        std::chrono::milliseconds stallWindow{60000};
        // Nothing: the user's Downloads folder, else the temporary folder.
        std::optional<QString> downloadsFolder;
        // Opens an address in the browser; empty: openURL().
        std::function<void(const QString &)> openAddress;
    };

    // The user-defaults key of the version the user chose to skip.
    static QString skipKey();

    explicit Updater(QObject *parent = nullptr);
    explicit Updater(Options options, QObject *parent = nullptr);
    ~Updater() override;
    Q_DISABLE_COPY_MOVE(Updater)

    // --- observable fields ----------------------------------------------
    // The newer version found by the last successful check.
    const std::optional<UpdateInfo> &available() const { return m_available; }
    void setAvailable(std::optional<UpdateInfo> info);
    // The update sheet is shown while true.
    bool showDialog() const { return m_showDialog; }
    void setShowDialog(bool show);
    Phase phase() const { return m_phase; }
    void setPhase(Phase phase);
    // A check is in flight.
    bool checking() const { return m_checking; }

    // Reports the outcome of a manual check (the shell points it at the
    // model's banner). Does nothing until set.
    std::function<void(Banner::Kind, QString)> notify = [](Banner::Kind, const QString &) {};

    // --- operations -----------------------------------------------------
    // Once per process and never in snapshot mode: removes a staging copy,
    // checks after a short delay, then every six hours.
    void start();
    // Fetches the manifest and offers a newer version; a manual check
    // reports its outcome through notify. Dropped while a check runs.
    QCoro::Task<> check(bool manual);
    // Remembers the available version as skipped and hides the sheet.
    void skip();
    // Opens the page that offers the download by hand; a page that is no
    // http or https address opens the site's download page instead.
    void openDownloadPage();
    // Downloads, verifies, installs and relaunches; ends in failed or manual.
    QCoro::Task<> update();
    // Before the process quits. True when no update runs: it may quit now.
    // Otherwise false: a download stops at once, its bytes dropped and no
    // image written; an install runs to its end first, so the bundle is never
    // left half swapped, then neither relaunches nor opens the image. Either
    // way the image is removed and `stopped` runs once the update has ended.
    bool stopForQuit(std::function<void()> stopped);

    // --- installer (any thread, blocking) --------------------------------
    // Installs the application in the disk image over the running bundle and
    // returns the running bundle's path; an install by another process into
    // the same folder is waited for. Throws UpdateError, or FileError for the
    // platform's own failures.
    static QString install(const QString &dmg, const QString &version);
    // Runs a tool to its end and returns what it printed (standard output
    // and error together). Throws FileError when it cannot start and
    // UpdateError when it exits with another status than 0.
    static QString run(const QString &tool, const QStringList &arguments);
    // Starts the bundle once this process has ended, then quits.
    static void relaunch(const QString &application);
    // Removes a staging copy left beside the running bundle, unless an
    // install (of another process) is making it right now.
    static void cleanupStaged();
    // Removes the folders that installs ended mid-way (a crash, a kill) left
    // in the temporary folder: this user's, and none a running install holds.
    static void cleanupMountPoints();

Q_SIGNALS:
    void availableChanged();
    void showDialogChanged();
    void phaseChanged();
    void checkingChanged();

private:
    void setChecking(bool checking);
    QString runningVersion() const;
    QCoro::Task<std::optional<UpdateInfo>> fetch();
    QCoro::Task<QString> download(UpdateInfo info);
    void endForQuit(const QString &image);

    Options m_options;
    std::optional<UpdateInfo> m_available;
    bool m_showDialog = false;
    Phase m_phase;
    bool m_checking = false;
    QTimer *m_timer = nullptr;
    bool m_started = false;
    // An update() runs; while it downloads, this stops the download.
    bool m_updating = false;
    std::function<void()> m_cancelDownload;
    // Set by stopForQuit(): the update ends quietly, then this runs.
    bool m_quitting = false;
    std::function<void()> m_stoppedForQuit;
};
