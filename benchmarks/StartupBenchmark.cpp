#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include "engine/catalogue/Tool.h"
#include "engine/writer/Writer.h"
#include "tests/support/RealisticHome.h"

// Process start to the first painted frame of the application's main window (wall
// clock, and the processor time spent until then),
// and its memory once idle (resident, and private as Pss_Anon), side by side
// with a bare QWidget of the same size painting one line of Chinese in the
// window's fonts, all in one run. The windows run with every tool configured in a
// temporary home and the service address pointing at a closed local port, so nothing waits on the
// network. Runs `qorvex-window` (tests/window) in its bare and root-view modes and the application
// with QORVEX_FRAME_REPORT, in turn.
//   startup_benchmark [runs] [another build's application executable, timed alongside]
namespace {

struct Sample
{
    double milliseconds = 0;
    double cpuMilliseconds = 0;
    double rssKilobytes = 0;
    double pssAnonKilobytes = 0;
};

struct Subject
{
    const char *name = "";
    QString program;
    QStringList arguments;
    bool frameReportFromEnvironment = false;
};

struct Samples
{
    QList<double> times;
    QList<double> cpuTimes;
    QList<double> rss;
    QList<double> pssAnon;
};

// The time all threads of a running process have spent on a processor, in
// ms: the work before the first frame, which a busy machine does not stretch.
double cpuMillisecondsOf(qint64 pid)
{
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task) + QStringLiteral("/schedstat"));
        if (file.open(QIODevice::ReadOnly))
            total += file.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return total;
}

// Rss and Pss_Anon of a running process, in kB, from its smaps_rollup.
std::pair<double, double> memoryOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {0, 0};
    double rss = 0;
    double pssAnon = 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        if (fields.at(0) == "Rss:")
            rss = fields.at(1).toDouble();
        else if (fields.at(0) == "Pss_Anon:")
            pssAnon = fields.at(1).toDouble();
    }
    return {rss, pssAnon};
}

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
    // The window idles half a second after its first frame, then reports and
    // quits; its memory is read from outside in that quiet moment, the same
    // way for every subject whatever build it comes from.
    while (!output.contains("rss ") || !output.endsWith('\n')) {
        if (!process.waitForReadyRead(20) && process.state() == QProcess::NotRunning)
            break;
        output += process.readAllStandardOutput();
        if (sample.milliseconds == 0 && output.contains("frame\n")) {
            sample.milliseconds = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            sample.cpuMilliseconds = cpuMillisecondsOf(process.processId());
        }
        if (sample.milliseconds > 0 && sample.pssAnonKilobytes == 0 &&
            static_cast<double>(clock.nsecsElapsed()) / 1e6 > sample.milliseconds + 400) {
            const auto [rss, pssAnon] = memoryOf(process.processId());
            sample.rssKilobytes = rss;
            sample.pssAnonKilobytes = pssAnon;
        }
        if (clock.elapsed() > 20000)
            break;
    }
    if (!process.waitForFinished(5000))
        process.kill();
    if (sample.milliseconds == 0 || sample.pssAnonKilobytes == 0)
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
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        // A screen of 1920 × 1080, as the off-screen platform's own 800 × 800
        // would make the application open a smaller window than the others.
        const QString screen = home.filePath(QStringLiteral("screen.json"));
        QFile config(screen);
        if (!config.open(QIODevice::WriteOnly) ||
            config.write(R"({"screens":[{"name":"benchmark","x":0,"y":0,"width":1920,)"
                         R"("height":1080,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})") < 0)
            return 1;
        config.close();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("offscreen:configfile=") + screen);
    }

    const QString window = QStringLiteral(QORVEX_WINDOW_EXECUTABLE);
    const QString application = QStringLiteral(QORVEX_APP_EXECUTABLE);
    const QString report = QStringLiteral("--frame-report");
    const QString bare = QStringLiteral("--bare");
    std::vector<Subject> subjects{
        {.name = "bare QWidget 1040x720", .program = window, .arguments = {bare, report}},
        {.name = "bare + one line of Chinese",
         .program = window,
         .arguments = {bare, QStringLiteral("--text"), report}},
        {.name = "root view alone", .program = window, .arguments = {report}},
        {.name = "application",
         .program = application,
         .arguments = {},
         .frameReportFromEnvironment = true},
    };
    // Another build's application, timed in turn with this one's.
    if (argc > 2)
        subjects.push_back({.name = "application, other build",
                            .program = QString::fromLocal8Bit(argv[2]),
                            .arguments = {},
                            .frameReportFromEnvironment = true});
    for (const Subject &subject : subjects)
        runOnce(subject, environment); // warm the file cache for each
    std::vector<Samples> samples(subjects.size());
    for (int run = 0; run < runs; ++run) {
        for (size_t at = 0; at < subjects.size(); ++at) {
            const std::optional<Sample> sample = runOnce(subjects.at(at), environment);
            if (!sample) {
                std::fprintf(stderr, "a run of %s failed\n", subjects.at(at).name);
                return 1;
            }
            samples.at(at).times << sample->milliseconds;
            samples.at(at).cpuTimes << sample->cpuMilliseconds;
            samples.at(at).rss << sample->rssKilobytes;
            samples.at(at).pssAnon << sample->pssAnonKilobytes;
        }
    }
    std::printf("platform %s, %d runs each, medians; %s\n",
                qPrintable(environment.value(QStringLiteral("QT_QPA_PLATFORM"))), runs,
                environment.value(QStringLiteral("DISPLAY")).isEmpty() ? "no X server"
                                                                       : "X server present");
    std::printf("%-28s %12s %12s %14s %12s\n", "", "first frame", "its CPU", "Pss_Anon", "RSS");
    for (size_t at = 0; at < subjects.size(); ++at) {
        const Samples &subject = samples.at(at);
        std::printf("%-28s %9.1f ms %9.1f ms %11.0f kB %9.0f kB\n", subjects.at(at).name,
                    median(subject.times), median(subject.cpuTimes), median(subject.pssAnon),
                    median(subject.rss));
    }
    // The yardstick: the bare window painting one line of Chinese.
    const Samples &base = samples.at(1);
    for (size_t at = 0; at < subjects.size(); ++at) {
        const Samples &subject = samples.at(at);
        if (&subject == &base)
            continue;
        std::printf("%-28s %11.2fx %11.2fx %13.2fx %11.2fx\n",
                    QByteArray(QByteArray(subjects.at(at).name) + " / bare+text").constData(),
                    median(subject.times) / median(base.times),
                    median(subject.cpuTimes) / median(base.cpuTimes),
                    median(subject.pssAnon) / median(base.pssAnon),
                    median(subject.rss) / median(base.rss));
    }

    QProcess switching;
    switching.setProcessEnvironment(environment);
    switching.start(QStringLiteral(QORVEX_WINDOW_EXECUTABLE), {QStringLiteral("--switch-report")});
    switching.waitForFinished(20000);
    std::printf("page switches: %s", switching.readAllStandardOutput().constData());
    return 0;
}
