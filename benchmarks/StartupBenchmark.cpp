#include <algorithm>
#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include "engine/Tool.h"
#include "engine/Writer.h"

// Process start to the first painted frame of the window, and its resident
// memory once idle, side by side with an empty QWidget window of the same
// size. The window runs with every tool configured in a temporary home and
// the service address pointing at a closed local port, so nothing waits on
// the network. Runs `qorvex-window` (tests/window) alternately in both modes.
//   startup_benchmark [runs]
namespace {

struct Sample
{
    double milliseconds = 0;
    double rssKilobytes = 0;
};

std::optional<Sample> runOnce(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(QORVEX_WINDOW_EXECUTABLE), arguments);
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
    Writer writer(home.path());
    for (Tool tool : Tools::allCases)
        writer.apply(tool, QStringLiteral("qx-benchmark0123456789abcdef"), 1, {}, site);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("QORVEX_SITE"), site);
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QList<double> bareTimes, bareRss, textTimes, textRss, windowTimes, windowRss;
    const QStringList bare{QStringLiteral("--bare"), QStringLiteral("--frame-report")};
    const QStringList text{QStringLiteral("--bare"), QStringLiteral("--text"),
                           QStringLiteral("--frame-report")};
    const QStringList window{QStringLiteral("--frame-report")};
    runOnce(bare, environment); // warm the file cache for both
    runOnce(window, environment);
    for (int run = 0; run < runs; ++run) {
        const std::optional<Sample> b = runOnce(bare, environment);
        const std::optional<Sample> t = runOnce(text, environment);
        const std::optional<Sample> w = runOnce(window, environment);
        if (!b || !t || !w) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        bareTimes << b->milliseconds;
        bareRss << b->rssKilobytes;
        textTimes << t->milliseconds;
        textRss << t->rssKilobytes;
        windowTimes << w->milliseconds;
        windowRss << w->rssKilobytes;
    }
    const double bt = median(bareTimes), wt = median(windowTimes);
    const double br = median(bareRss), wr = median(windowRss);
    std::printf("platform %s, %d runs each, medians\n",
                qPrintable(environment.value(QStringLiteral("QT_QPA_PLATFORM"))), runs);
    std::printf("%-28s %10s %12s\n", "", "first frame", "idle RSS");
    std::printf("%-28s %8.1f ms %9.0f kB\n", "bare QWidget 1040x720", bt, br);
    std::printf("%-28s %8.1f ms %9.0f kB\n", "bare + one line of Chinese", median(textTimes),
                median(textRss));
    std::printf("%-28s %8.1f ms %9.0f kB\n", "window, 8 tools configured", wt, wr);
    std::printf("%-28s %10.2fx %11.2fx\n", "window / bare", wt / bt, wr / br);
    std::printf("%-28s %10.2fx %11.2fx\n", "window / bare + text", wt / median(textTimes),
                wr / median(textRss));

    QProcess switching;
    switching.setProcessEnvironment(environment);
    switching.start(QStringLiteral(QORVEX_WINDOW_EXECUTABLE), {QStringLiteral("--switch-report")});
    switching.waitForFinished(20000);
    std::printf("page switches: %s", switching.readAllStandardOutput().constData());
    return 0;
}
