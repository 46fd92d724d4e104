#pragma once

#include <QAbstractButton>
#include <QDirIterator>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include "account/APIKey.h"
#include "account/AppModel.h"
#include "engine/Tool.h"
#include "tests/account/ModelFixture.h"
#include "tests/support/Await.h"

// A real model over a temporary home and the stand-in service, with helpers
// that put a tool into each state a user meets: missing, installed, connected,
// pointing at another service, or with a key the application sealed.
class ViewTest : public ModelTest
{
protected:
    // The child with the object name; fails the test when it is missing.
    template <typename T = QWidget> static T *child(const QObject *parent, const QString &name)
    {
        T *found = parent->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << "no child " << name.toStdString();
        return found;
    }

    // A child that is there and not hidden inside its parent.
    static bool shows(const QWidget *parent, const QString &name)
    {
        const auto *found = parent->findChild<QWidget *>(name);
        return found && found->isVisibleTo(const_cast<QWidget *>(parent));
    }

    static void click(QAbstractButton *button)
    {
        ASSERT_NE(button, nullptr);
        button->click();
        QCoreApplication::processEvents();
    }

    // Makes the tool count as installed: its application bundle in the test's
    // folder, or its command in ~/.local/bin (then re-probed).
    void install(Tool tool)
    {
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
        refresh(!Tools::bundleID(tool));
    }

    // Re-reads the local state; waits for the command-line probe to report a
    // change when one is expected.
    void refresh(bool probeChanges = false)
    {
        AppModel &m = model();
        bool probed = false;
        const auto connection =
            QObject::connect(&m, &AppModel::cliInstalledChanged, [&probed] { probed = true; });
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
