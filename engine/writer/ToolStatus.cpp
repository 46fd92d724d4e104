#include "engine/writer/ToolStatus.h"

bool ToolStatus::uses(const QString &accountKey, qint64 accountKeyID) const
{
    if (!connected)
        return false;
    if (key)
        return *key == accountKey;
    if (keyID)
        return *keyID == accountKeyID;
    return false;
}
