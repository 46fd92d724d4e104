#include <algorithm>
#include <array>
#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include "engine/Tool.h"
#include "engine/Writer.h"
#include "tests/support/RealisticHome.h"

// Process start to the first painted frame of the application's main window,
// and its resident memory once idle, side by side with an empty QWidget
// window of the same size, all in one run. The windows run with every tool configured in a
// temporary home and the service address pointing at a closed local port, so nothing waits on the
// network. Runs `qorvex-window` (tests/window) in its bare and root-view modes and the application
// with QORVEX_FRAME_REPORT, in turn.
//   startup_benchmark [runs]
namespace {

struct Sample
{
    double milliseconds = 0;
    double rssKilobytes = 0;
};

struct Subject
{
    const char *name = "";
    QString program;
    QStringList arguments;
    bool frameReportFromEnvironment = false;
    QList<double> times;
    QList<double> rss;
};

std::optional<Sample> runOnce(const Subject &subject, QProcessEnvironment environment)
{
    if (subject.frameReportFromEnvironment)
        environment.insert(QStringLiteral("QORVEX_FRAME_REPORT"), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(subject.program, subject.arguments);
    Sample sample;
    QByteArray output;
    while (!output.contains("rss ") || !output.endsWith('\n')) {
        if (!process.waitForReadyRead(5000) && process.state() == QProcess::NotRunning)
            break;
        output += process.readAllStandardOutput();
        if (sample.milliseconds == 0 && output.contains("frame\n"))
            sample.milliseconds = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (clock.elapsed() > 20000)
            break;
    }
    if (!process.waitForFinished(5000))
        process.kill();
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("rss "))
            sample.rssKilobytes = line.mid(4).toDouble();
    }
    if (sample.milliseconds == 0 || sample.rssKilobytes == 0)
        return std::nullopt;
    return sample;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10;

    QTemporaryDir home;
    const QString site = QStringLiteral("http://127.0.0.1:9");
    RealisticHome::writeTo(home.path());
    Writer writer(home.path());
    for (Tool tool : Tools::allCases)
        writer.apply(tool, QStringLiteral("qx-benchmark0123456789abcdef"), 1, {}, site);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("QORVEX_SITE"), site);
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    const QString window = QStringLiteral(QORVEX_WINDOW_EXECUTABLE);
    const QString report = QStringLiteral("--frame-report");
    const QString bare = QStringLiteral("--bare");
    std::array<Subject, 4> subjects{{
        {"bare QWidget 1040x720", window, {bare, report}, false, {}, {}},
        {"bare + one line of Chinese",
         window,
         {bare, QStringLiteral("--text"), report},
         false,
         {},
         {}},
        {"root view alone", window, {report}, false, {}, {}},
        {"application", QStringLiteral(QORVEX_APP_EXECUTABLE), {}, true, {}, {}},
    }};
    for (const Subject &subject : subjects)
        runOnce(subject, environment); // warm the file cache for each
    for (int run = 0; run < runs; ++run) {
        for (Subject &subject : subjects) {
            const std::optional<Sample> sample = runOnce(subject, environment);
            if (!sample) {
                std::fprintf(stderr, "a run of %s failed\n", subject.name);
                return 1;
            }
            subject.times << sample->milliseconds;
            subject.rss << sample->rssKilobytes;
        }
    }
    std::printf("platform %s, %d runs each, medians\n",
                qPrintable(environment.value(QStringLiteral("QT_QPA_PLATFORM"))), runs);
    std::printf("%-28s %10s %12s\n", "", "first frame", "idle RSS");
    for (const Subject &subject : subjects)
        std::printf("%-28s %8.1f ms %9.0f kB\n", subject.name, median(subject.times),
                    median(subject.rss));
    const Subject &base = subjects.front();
    for (std::size_t index = 1; index < subjects.size(); ++index) {
        const Subject &subject = subjects.at(index);
        std::printf(
            "%-28s %10.2fx %11.2fx\n", QByteArray(QByteArray(subject.name) + " / bare").constData(),
            median(subject.times) / median(base.times), median(subject.rss) / median(base.rss));
    }

    QProcess switching;
    switching.setProcessEnvironment(environment);
    switching.start(QStringLiteral(QORVEX_WINDOW_EXECUTABLE), {QStringLiteral("--switch-report")});
    switching.waitForFinished(20000);
    std::printf("page switches: %s", switching.readAllStandardOutput().constData());
    return 0;
}
