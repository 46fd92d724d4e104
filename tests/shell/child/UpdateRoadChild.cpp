// The application's window as a user meets it, for the end-to-end test of the
// update road: the one running copy, the real window with its model and its
// updater, and a user who presses 立即更新 as soon as the update sheet offers
// it. It finds the sheet and the button by their object names only, however
// the sheet is presented. Each phase it sees goes to standard output, with
// the time from the press to the verified image on disk and the peak memory.
#include <cstdio>
#include <cstring>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include "account/stores/AppFolder.h"
#include "main/ApplicationIdentity.h"
#include "main/MainWindow.h"
#include "main/SingleInstance.h"
#include "ui/vocabulary/Fonts.h"
#include "updater/Updater.h"

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

// A line of the process's status (VmHWM: the peak resident memory; VmRSS:
// the present one), in kB.
QString memory(const char *field = "VmHWM:")
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return QString::fromLatin1(
                line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed());
    }
    return QStringLiteral("?");
}

QString kindOf(const Updater::Phase &phase)
{
    switch (phase.kind()) {
    case Updater::Phase::Case::idle:
        return QStringLiteral("idle");
    case Updater::Phase::Case::downloading:
        return QStringLiteral("downloading");
    case Updater::Phase::Case::installing:
        return QStringLiteral("installing");
    case Updater::Phase::Case::failed:
        return QStringLiteral("failed ") + phase.message();
    case Updater::Phase::Case::manual:
        return QStringLiteral("manual ") + phase.message();
    }
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    SingleInstance instance(appFolder());
    if (instance.claim() != SingleInstance::Claim::running) {
        say(QStringLiteral("another copy runs"));
        return 3;
    }
    QApplication app(argc, argv);
    ApplicationIdentity::install();
    Fonts::installApplicationFont();
    MainWindow window;
    window.show();
    instance.listen();

    QElapsedTimer sincePress;
    Updater &updater = window.updater();
    Updater::Phase::Case shown = updater.phase().kind();
    int tenths = 0;
    QObject::connect(&updater, &Updater::phaseChanged, &window, [&] {
        const Updater::Phase phase = updater.phase();
        if (phase.kind() == shown && phase.kind() == Updater::Phase::Case::downloading) {
            // The memory every tenth of the download.
            if (phase.fraction() * 10 >= tenths + 1) {
                tenths = static_cast<int>(phase.fraction() * 10);
                say(QStringLiteral("downloaded %1% after %2 ms, memory %3")
                        .arg(tenths * 10)
                        .arg(sincePress.elapsed())
                        .arg(memory("VmRSS:")));
            }
            return;
        }
        shown = phase.kind();
        say(QStringLiteral("phase ") + kindOf(phase));
        if (phase.kind() == Updater::Phase::Case::installing)
            say(QStringLiteral("image on disk after ") + QString::number(sincePress.elapsed()) +
                QStringLiteral(" ms, peak memory ") + memory());
    });

    QTimer user;
    QObject::connect(&user, &QTimer::timeout, &window, [&] {
        const auto *sheet = window.findChild<QWidget *>(QStringLiteral("updateSheet"));
        auto *button =
            sheet ? sheet->findChild<QAbstractButton *>(QStringLiteral("updateButton")) : nullptr;
        if (!sheet || !sheet->isVisible() || !button || !button->isVisible() ||
            !button->isEnabled())
            return;
        user.stop();
        say(QStringLiteral("pressed ") + button->text() + QStringLiteral(", peak memory ") +
            memory());
        sincePress.start();
        button->click();
    });
    user.start(50);
    const int status = QApplication::exec();
    say(QStringLiteral("ended with ") + QString::number(status));
    return status;
}
