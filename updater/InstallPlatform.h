#pragma once

#include <QString>

// Everything the installer and the relaunch ask of the operating system goes
// through this seam, and the external tools are named only here. The Linux
// implementation: a disk image (ISO 9660 with Rock Ridge) is "attached" by
// extracting it in process into the mount point (extractImage), and
// "detached" by nothing more than removing that folder; a bundle
// is copied with `cp -a`; there is no quarantine attribute; the swap is one
// atomic exchange of two folders. Tests replace single calls.
class InstallPlatform
{
public:
    InstallPlatform() = default;
    virtual ~InstallPlatform() = default;
    Q_DISABLE_COPY_MOVE(InstallPlatform)

    // The external tools, by absolute path.
    virtual QString copyTool() const;
    virtual QString relaunchShell() const;

    // The running application bundle (the "X.app" folder that holds the
    // executable as Contents/MacOS/<name>); the executable itself when it
    // lies in no bundle.
    virtual QString runningApplication() const;
    // Whether the bundle cannot be replaced where it lies: it is on a
    // read-only mount, or its parent folder is not writable for this user.
    virtual bool isUnreplaceable(const QString &application) const;

    // Makes the image's contents readable under the mount point. Throws
    // FileError when the image cannot be opened, or Updater::UpdateError when
    // it cannot be read or is refused; the mount point may then hold part of
    // the image.
    virtual void attach(const QString &image, const QString &mountPoint) const;
    // Releases the image; failures are not reported.
    virtual void detach(const QString &mountPoint) const;
    // Copies a bundle with its attributes, links and run bits. Throws as
    // Updater::run does.
    virtual void copyBundle(const QString &from, const QString &to) const;
    // Removes the download-quarantine mark from a copied bundle; failures
    // are not reported.
    virtual void removeQuarantine(const QString &path) const;
    // Puts the staged bundle in the application's place and removes the old
    // one; at no moment is there no application at the location. Throws
    // FileError with the system's text when the replacement fails.
    virtual void replace(const QString &application, const QString &staged) const;

    // Shows the downloaded image to the user for a manual install.
    virtual void openImage(const QString &image) const;
    // Starts the application once the process `pid` has ended, from a
    // detached shell that receives the path only as an argument. False
    // when the shell cannot start or the bundle is no application
    // (ApplicationBundle): then nothing is started.
    virtual bool startAfterExit(const QString &application, qint64 pid) const;
    // Asks the running application to end normally.
    virtual void terminateApplication() const;

    static InstallPlatform &current();
    // Replaces the platform for the process (tests); nullptr restores the real one.
    static void install(InstallPlatform *platform);
};
