#pragma once

#include <QHashFunctions>
#include <QString>

// An extra API address the service advertises in its public settings.
struct Endpoint
{
    QString name;
    QString url; // already normalised
    QString note;

    friend bool operator==(const Endpoint &, const Endpoint &) = default;
};

inline size_t qHash(const Endpoint &endpoint, size_t seed = 0) noexcept
{
    return qHashMulti(seed, endpoint.name, endpoint.url, endpoint.note);
}
