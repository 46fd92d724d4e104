#include "main/SettingsMigration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include "tests/support/TempHome.h"

namespace {

using Values = QList<std::pair<QString, QString>>;

void write(const QString &file, const Values &values)
{
    QSettings settings(file, QSettings::IniFormat);
    for (const auto &[key, value] : values)
        settings.setValue(key, value);
}

// The settings written without an organisation move once into the
// application's own: keys the new settings lack are taken, a value already
// there is newer and stays, and the old file goes once its keys are safe.
TEST(SettingsMigrationTest, OldKeysMoveOnce)
{
    const QString width = QStringLiteral("sidebarWidth");
    const QString skipped = QStringLiteral("qorvexSkippedUpdateVersion");
    struct Case
    {
        const char *name;
        Values old; // empty: no old file
        Values current;
        Values expected;
    };
    const Case cases[] = {
        {"old only",
         {{width, QStringLiteral("420")}, {skipped, QStringLiteral("2.0")}},
         {},
         {{width, QStringLiteral("420")}, {skipped, QStringLiteral("2.0")}}},
        {"new only",
         {},
         {{width, QStringLiteral("300")}},
         {{width, QStringLiteral("300")}, {skipped, QString()}}},
        {"both: the new values stay, the missing ones come",
         {{width, QStringLiteral("420")}, {skipped, QStringLiteral("2.0")}},
         {{width, QStringLiteral("300")}},
         {{width, QStringLiteral("300")}, {skipped, QStringLiteral("2.0")}}},
        {"neither", {}, {}, {{width, QString()}, {skipped, QString()}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome temp;
        const QString oldFile =
            temp.file(QStringLiteral("Unknown Organization/qorvex-toolbox.conf"));
        const QString newFile = temp.file(QStringLiteral("qorvex/qorvex-toolbox.conf"));
        if (!c.old.isEmpty())
            write(oldFile, c.old);
        write(newFile, c.current);

        {
            QSettings settings(newFile, QSettings::IniFormat);
            SettingsMigration::migrate(oldFile, settings);
        }

        const QSettings result(newFile, QSettings::IniFormat);
        for (const auto &[key, value] : c.expected)
            EXPECT_EQ(result.value(key).toString(), value) << qPrintable(key);
        EXPECT_FALSE(QFile::exists(oldFile));
        EXPECT_FALSE(QDir(temp.file(QStringLiteral("Unknown Organization"))).exists());
    }
}

// The old file is found where Qt put settings without an organisation.
TEST(SettingsMigrationTest, OldFileIsTheUnknownOrganizations)
{
    EXPECT_TRUE(SettingsMigration::oldFile().endsWith(QStringLiteral("/Unknown Organization/") +
                                                      QCoreApplication::applicationName() +
                                                      QStringLiteral(".conf")))
        << qPrintable(SettingsMigration::oldFile());
}

} // namespace
