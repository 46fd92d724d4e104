#pragma once

#include <QString>

// The service's English error messages as the Chinese texts users read;
// any other text comes back unchanged.
QString translateMessage(const QString &message);
