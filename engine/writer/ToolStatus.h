#pragma once

#include <optional>

#include <QString>

// What status detection found in one tool's configuration files: whether the
// tool points at the service, which key and key id it uses there, and which
// other service it points at otherwise.
struct ToolStatus
{
    bool connected = false;
    // The key read back; nothing when none is configured or the tool seals it.
    std::optional<QString> key;
    // The service's id of the key in use, from the tool's apply record.
    std::optional<qint64> keyID;
    std::optional<QString> keyMasked;
    // The host (or the raw address text) of another service the tool points at.
    std::optional<QString> otherHost;
    // The address found, normalised when it can be.
    std::optional<QString> configuredBase;

    // Whether the account key with this text and id is the one the tool uses:
    // matched by its text when the tool stores it readably, else by the id
    // from the apply record. The account layer wraps it for its key record.
    bool uses(const QString &accountKey, qint64 accountKeyID) const;

    friend bool operator==(const ToolStatus &, const ToolStatus &) = default;
};
