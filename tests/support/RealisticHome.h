#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The configuration files of all eight tools as a user who already uses them
// has them, plus a shell start-up file that exports a Claude variable.
namespace RealisticHome {

// Relative path below home -> bytes.
const QMap<QString, QByteArray> &files();
// Writes every file below the home folder, creating its folders.
void writeTo(const QString &home);

} // namespace RealisticHome
