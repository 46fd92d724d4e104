#include "tests/support/FixtureApplication.h"

#include <QFile>

QString writeFixtureApplication(const TempHome &folder, const QString &name, const QString &id,
                                const QByteArray &setup, std::chrono::milliseconds idle)
{
    const QString contents = name + QStringLiteral(".app/Contents/");
    folder.write(contents + QStringLiteral("Info.plist"),
                 "<plist version=\"1.0\"><dict>\n<key>CFBundleIdentifier</key><string>" +
                     id.toUtf8() + "</string>\n<key>CFBundleExecutable</key><string>" +
                     name.toUtf8() + "</string>\n</dict></plist>\n");
    const QByteArray pause = QByteArray::number(static_cast<double>(idle.count()) / 1000.0);
    const QString executable = folder.write(contents + QStringLiteral("MacOS/") + name,
                                            "#!/bin/sh\n" + setup + ": > \"$0.ready\"\n" +
                                                "while :; do sleep " + pause + "; done\n");
    QFile::setPermissions(executable,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return executable;
}
