#pragma once

#include <QByteArray>
#include <QString>

// The SHA-256 of a downloaded image as 64 lower-case hexadecimal characters.
// Computed with the system's OpenSSL, which uses the processor's SHA
// instructions: about ten times as fast as QCryptographicHash in Qt 6.4 on
// images of hundreds of MB. Any thread.
QString imageDigest(const QByteArray &image);
