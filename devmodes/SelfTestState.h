#pragma once

#include <memory>

#include <QJsonObject>
#include <QString>

#include "engine/writer/Writer.h"

// What the groups of one self-test run share: the main temporary home and
// its writer, the second home of the one-click group, the fixture keys, and
// what one group leaves for a later one.
struct SelfTestState
{
    // Names a fresh home below the temporary folder; nothing is created yet.
    explicit SelfTestState(const QString &tempFolder);
    Q_DISABLE_COPY_MOVE(SelfTestState)

    // Makes the second home and its writer (the one-click group).
    Writer &makeSecondHome();

    QString tempFolder;
    QString home;
    Writer writer;
    QString home2;
    std::unique_ptr<Writer> writer2;
    QString key1;
    QString key2;
    // The desktop gateway entry as last read by the apply group.
    QJsonObject desktopEntry;
};
