#include <cstdlib>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include "main/QtTranslations.h"
#include "main/WebConsoleLoader.h"
#include "tests/support/TestProcess.h"
#include "tests/webconsole/webengine/WebTestEnvironment.h"
#include "ui/vocabulary/AlertSheet.h"
#include "ui/vocabulary/Fonts.h"

namespace {

StandInService *siteService = nullptr;
StandInService *otherService = nullptr;

// Loads the web console before the first test (not when tests are only
// listed), through the application's own loader, from this build's bundle.
class WebConsolePluginEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        WebConsoleLoader::setSearchFoldersForTest({QStringLiteral(QORVEX_TEST_PLUGIN_DIR)});
        ASSERT_NE(WebConsoleLoader::webConsole(), nullptr)
            << qPrintable(WebConsoleLoader::unavailableReason());
    }
};

} // namespace

StandInService &WebTest::site()
{
    return *siteService;
}

StandInService &WebTest::other()
{
    return *otherService;
}

QString WebTest::otherURL()
{
    return QStringLiteral("http://localhost:") + QString::number(otherService->port());
}

bool WebTest::waitFor(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeout.count())
            return false;
        QTest::qWait(10);
    }
    return true;
}

QVariant WebTest::evaluate(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    waitFor([&] { return done; });
    return result;
}

bool WebTest::waitForLoad(QWebEnginePage *page)
{
    bool finished = false;
    bool succeeded = false;
    const auto connection = QObject::connect(page, &QWebEnginePage::loadFinished, [&](bool ok) {
        finished = true;
        succeeded = ok;
    });
    waitFor([&] { return finished; });
    QObject::disconnect(connection);
    return finished && succeeded;
}

void WebTest::click(QWebEngineView *view, const QString &elementID)
{
    // Input reaches the page only once it has drawn a frame.
    evaluate(view->page(), QStringLiteral("window.__framed = false;"
                                          "requestAnimationFrame(() => window.__framed = true)"));
    waitFor([&] { return evaluate(view->page(), QStringLiteral("window.__framed")).toBool(); });
    const QVariantList rect =
        evaluate(view->page(),
                 QStringLiteral("(function(){var r=document.getElementById('") + elementID +
                     QStringLiteral("').getBoundingClientRect();"
                                    "return [r.left+r.width/2,r.top+r.height/2];})()"))
            .toList();
    ASSERT_EQ(rect.size(), 2) << elementID.toStdString();
    const QPoint centre(rect.at(0).toInt(), rect.at(1).toInt());
    QWidget *target = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(target, Qt::LeftButton, {}, centre);
}

bool WebTest::interact(QWebEngineView *view, const QString &elementID)
{
    evaluate(view->page(), QStringLiteral("window.clicked = false; document.getElementById(%1)"
                                          ".addEventListener('click', () => window.clicked = true)")
                               .arg(jsString(elementID)));
    for (int tries = 0; tries < 5; ++tries) {
        click(view, elementID);
        if (waitFor(
                [&] { return evaluate(view->page(), QStringLiteral("window.clicked")).toBool(); },
                std::chrono::milliseconds(1000)))
            return true;
    }
    return false;
}

QString WebTest::jsString(const QString &text)
{
    // A JSON array of one string, without its brackets.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

void WebTest::whenShown(const QString &name, std::function<void(AlertSheet *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, name, answer = std::move(answer)] {
        for (QWidget *widget : QApplication::allWidgets()) {
            auto *sheet = qobject_cast<AlertSheet *>(widget);
            if (sheet && sheet->objectName() == name && sheet->isOpen() && sheet->isVisible()) {
                poll->deleteLater();
                poll->stop();
                answer(sheet);
                return;
            }
        }
    });
    poll->start();
}

int WebTest::openSheets()
{
    int open = 0;
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *sheet = qobject_cast<AlertSheet *>(widget); sheet && sheet->isOpen())
            ++open;
    return open;
}

// A widget application with the window's font and languages, a fresh home, and the
// stand-in as the site (QORVEX_SITE is set before anything reads SITE); the
// web console plugin is loaded the way the application loads it.
int main(int argc, char *argv[])
{
    const TestProcess process(TestProcess::Platform::offscreenUnlessSet);
    if (!process.isValid())
        return 2;

    QApplication app(argc, argv);
    // Chinese before the engine starts, as the application does.
    QtTranslations::install();
    Fonts::installApplicationFont();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new WebConsolePluginEnvironment);

    StandInService siteStandIn;
    StandInService otherStandIn;
    if (!siteStandIn.start() || !otherStandIn.start())
        return 2;
    siteService = &siteStandIn;
    otherService = &otherStandIn;
    qputenv("QORVEX_SITE", siteStandIn.url().toUtf8());
    return RUN_ALL_TESTS();
}
