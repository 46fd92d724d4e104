#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// A tool's API address is stored and written as a bare site address; these
// helpers cut the protocol paths users paste along with it.

// The protocol paths cut from the end of an API address, in the order tested.
const QStringList &protocolSuffixes();

struct StrippedAddress
{
    QString stripped;
    QString removed;
};

StrippedAddress stripProtocolSuffix(const QString &address);

// The bare http(s) site address, or nothing when it has no such scheme, no
// host or a query.
std::optional<QString> normalizeBase(const QString &address);

// The lowercased host of an address, or nothing.
std::optional<QString> hostOf(const QString &address);
