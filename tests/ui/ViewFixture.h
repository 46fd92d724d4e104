#pragma once

#include <ostream>

#include <QAbstractButton>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "account/model/APIKey.h"
#include "account/model/AppModel.h"
#include "account/stores/Session.h"
#include "engine/catalogue/Tool.h"
#include "tests/account/model/ModelFixture.h"
#include "tests/support/Await.h"
#include "tests/ui/Render.h"

// Readable failures: QString printed as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A real model over a fresh home, talking to the stand-in service, for views.
class ViewTest : public ModelTest
{
protected:
    // A model logged in to the stand-in without the login card; its keys
    // are loaded.
    AppModel &loggedInModel()
    {
        AppModel &model = makeModel();
        const auto [access, refresh] = service.issueTokens();
        model.setSession(Session{access, refresh, service.account().email});
        awaitTask(model.loadKeys());
        return model;
    }

    template <typename T = QWidget> static T *child(const QWidget *root, const QString &name)
    {
        T *found = root->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    static void click(QAbstractButton *button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(2, 2));
    }

    // The widget would be seen if its window were shown.
    static bool shown(const QWidget *widget)
    {
        return widget && widget->isVisibleTo(widget->window());
    }

    // A child that is there and not hidden inside its parent.
    static bool shows(const QWidget *parent, const QString &name)
    {
        const auto *found = parent->findChild<QWidget *>(name);
        return found && found->isVisibleTo(parent);
    }

    // Clicks the middle of the button, where every row and chip takes clicks.
    static void clickCentre(QAbstractButton *button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCoreApplication::processEvents();
    }

    // Makes the tool count as installed: its application bundle in the test's
    // folder, or its command in ~/.local/bin (then re-probed).
    void install(Tool tool)
    {
        // The start-up probe must not land after the one that sees the tool.
        EXPECT_TRUE(waitUntil([&] { return !model().cliInstalled().isEmpty(); }));
        if (const std::optional<QString> id = Tools::bundleID(tool)) {
            const QString contents = Tools::title(tool) + QStringLiteral(".app/Contents/");
            apps.write(contents + QStringLiteral("Info.plist"),
                       "<plist version=\"1.0\"><dict>\n<key>CFBundleIdentifier</key><string>" +
                           id->toUtf8() +
                           "</string>\n<key>CFBundleExecutable</key><string>run</string>\n"
                           "</dict></plist>\n");
            const QString run = apps.write(contents + QStringLiteral("MacOS/run"),
                                           "#!/bin/sh\n: > \"$0.started\"\n");
            QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
        } else {
            const QString command =
                home.write(QStringLiteral(".local/bin/") + *Tools::cliName(tool), "#!/bin/sh\n");
            QFile::setPermissions(command, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        // A probe started before the file existed may still land last: probe
        // again until the answer stays.
        bool stays = false;
        for (int attempt = 0; attempt < 10 && !stays; ++attempt) {
            model().refreshLocal();
            waitUntil([&] { return model().isInstalled(tool); }, std::chrono::seconds(1));
            spin(std::chrono::milliseconds(150));
            stays = model().isInstalled(tool);
        }
        EXPECT_TRUE(stays);
    }

    // Re-reads the local state; waits for the command-line probe to report a
    // change when one is expected.
    void refresh(bool probeChanges = false)
    {
        AppModel &m = model();
        bool probed = false;
        const auto connection =
            QObject::connect(&m, &AppModel::cliInstalledChanged, [&probed] { probed = true; });
        // Until the first probe ends every command tool counts as installed.
        probeChanges = probeChanges || m.cliInstalled().isEmpty();
        m.refreshLocal();
        if (probeChanges) {
            EXPECT_TRUE(waitUntil([&] { return probed; }));
        }
        QObject::disconnect(connection);
    }

    APIKey keyFor(Tool tool, const QString &name = QStringLiteral("我的密钥"))
    {
        const int group = tool == Tool::codex             ? 2
                          : tool == Tool::geminiCli       ? 3
                          : tool == Tool::grokBuild       ? 4
                          : tool == Tool::deepseekHarness ? 5
                          : tool == Tool::qwenCode        ? 6
                          : tool == Tool::minimaxCode     ? 7
                                                          : 1;
        return *APIKey::fromJson(service.addKey(name, group));
    }

    // Applies a fresh key to the tool through the model; returns it.
    APIKey connect(Tool tool)
    {
        const APIKey key = keyFor(tool);
        awaitTask(model().apply(tool, key));
        EXPECT_TRUE(model().statuses().value(tool).connected);
        return key;
    }

    // Rewrites every file below the home folder (not the toolbox's own).
    void rewriteHomeFiles(const QString &from, const QString &to)
    {
        QDirIterator files(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains(QStringLiteral(".bak.")))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QByteArray bytes = file.readAll();
            file.close();
            if (!bytes.contains(from.toUtf8()))
                continue;
            bytes.replace(from.toUtf8(), to.toUtf8());
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes);
        }
    }

    // The tool points at another service: its files name another host.
    void pointElsewhere(Tool tool)
    {
        connect(tool);
        rewriteHomeFiles(model().base(tool), QStringLiteral("https://other.example"));
        refresh();
    }

    // The key was replaced by the application's sealed form.
    void seal(Tool tool)
    {
        const APIKey key = connect(tool);
        rewriteHomeFiles(key.key, QStringLiteral("__sealed__Zm9vYmFy"));
        refresh();
    }

    void logIn()
    {
        awaitTask(model().login(service.account().email, service.account().password));
        ASSERT_TRUE(model().loggedIn());
    }
};
