#include "main/MainWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>

#include <QCoroTask>

#include "account/model/AppModel.h"
#include "engine/catalogue/Settings.h"
#include "engine/platform/Desktop.h"
#include "main/AppHooks.h"
#include "ui/update/UpdateSheet.h"
#include "ui/vocabulary/MenuLook.h"
#include "ui/window/RootView.h"
#include "updater/Updater.h"
#include "updater/Version.h"

namespace {

const QString appName = QStringLiteral("qorvex 工具箱");

QCoro::Task<> checkManually(QPointer<Updater> updater)
{
    try {
        if (updater)
            co_await updater->check(true);
    } catch (...) {
        // A manual check reports through the banner hook.
    }
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_model(std::make_unique<AppModel>())
    , m_updater(std::make_unique<Updater>())
{
    MenuLook::installToolTips();
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(appName);
    AppHooks::wire(*m_model);
    auto *root = new RootView(*m_model, *m_updater, this);
    setCentralWidget(root);
    buildMenus();
    MenuLook::apply(menuBar());
    // The menu bar stands where the hidden title bar would be: the content
    // keeps its 1040 × 720.
    resize(1040, 720 + menuBar()->sizeHint().height());
}

// The root view reads the model and the updater until it is gone.
MainWindow::~MainWindow()
{
    delete takeCentralWidget();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    QPointer<AppModel> model = m_model.get();
    m_updater->notify = [model](Banner::Kind kind, const QString &text) {
        if (model)
            model->show(kind, text);
    };
    m_updater->start();
}

void MainWindow::buildMenus()
{
    QMenu *app = menuBar()->addMenu(appName);
    app->setObjectName(QStringLiteral("appMenu"));
    QAction *about = app->addAction(QStringLiteral("关于 ") + appName);
    about->setObjectName(QStringLiteral("aboutAction"));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, [this] {
        QMessageBox::about(this, QStringLiteral("关于 ") + appName,
                           appName + QStringLiteral("\n版本 ") + APP_VERSION());
    });
    QAction *check = app->addAction(QStringLiteral("检查更新…"));
    check->setObjectName(QStringLiteral("checkUpdateAction"));
    check->setMenuRole(QAction::ApplicationSpecificRole);
    connect(check, &QAction::triggered, this,
            [this] { checkManually(QPointer<Updater>(m_updater.get())); });
    app->addSeparator();
    QAction *quit = app->addAction(QStringLiteral("退出 ") + appName);
    quit->setObjectName(QStringLiteral("quitAction"));
    quit->setMenuRole(QAction::QuitRole);
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu *help = menuBar()->addMenu(QStringLiteral("帮助"));
    help->setObjectName(QStringLiteral("helpMenu"));
    QAction *docs = help->addAction(QStringLiteral("接入文档"));
    docs->setObjectName(QStringLiteral("docsAction"));
    connect(docs, &QAction::triggered, this, [] { openURL(SITE() + QStringLiteral("/docs/")); });
    QAction *contact = help->addAction(QStringLiteral("联系客服"));
    contact->setObjectName(QStringLiteral("contactAction"));
    connect(contact, &QAction::triggered, this,
            [] { openURL(SITE() + QStringLiteral("/contact/")); });
}
