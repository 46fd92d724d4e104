#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

// A parsed update manifest: the newest published version and its disk image.
struct UpdateInfo
{
    QString version;               // trimmed, never empty when parsed
    QStringList notes;             // release notes, one line each
    QUrl url;                      // the disk image; scheme exactly "https" when parsed
    std::optional<QString> sha256; // lower-cased hexadecimal
    std::optional<qint64> size;    // bytes
    QString page;                  // the page that offers the download by hand

    // Nothing when the bytes are not a manifest the application accepts.
    static std::optional<UpdateInfo> parse(const QByteArray &data);

    friend bool operator==(const UpdateInfo &, const UpdateInfo &) = default;
};
