#pragma once

#include <optional>

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

#include "engine/catalogue/Tool.h"

struct ToolStatus;

// One API key of the user's service account as the toolbox shows and applies
// it, with the presentation rules every key view shares. Keys pasted by hand
// carry negative ids, which are never recorded or sent as key ids.
struct APIKey
{
    qint64 id = 0;
    QString key;
    QString name;
    QString status;
    double quota = 0;     // dollars; 0 or less means unlimited
    double quotaUsed = 0; // dollars
    QString groupName;
    QString platform; // matched against Tools::platforms
    double rate = 1.0;
    qint64 groupID = 0; // 0 when the service named no group

    APIKey() = default;
    APIKey(qint64 id, QString key, QString name, QString groupName, QString platform,
           double rate = 1.0, double quotaUsed = 0, double quota = 0,
           QString status = QStringLiteral("active"));

    // One object of the service's key list; nothing without a numeric "id"
    // and a text "key". Any key text is accepted, the prefix is not tested.
    static std::optional<APIKey> fromJson(const QJsonObject &object);

    QString masked() const;
    bool isActive() const;
    QString statusText() const;
    QString platformLabel() const;
    QString quotaText() const;
    // Whether the tool takes keys of this key's platform.
    bool fits(Tool tool) const;

    friend bool operator==(const APIKey &, const APIKey &) = default;
};

size_t qHash(const APIKey &key, size_t seed = 0) noexcept;

// Whether the tool whose status this is uses the account key.
bool uses(const ToolStatus &status, const APIKey &key);
