#pragma once

#include <QString>

// Small display and naming helpers shared by every layer.

// Keys of fewer than 13 user-perceived characters unchanged; otherwise the
// first 5 characters, "..." and the last 4.
QString maskKey(const QString &key);

// The current local time as "yyyyMMddHHmmss": names an apply and its backups.
QString timestamp();

// An amount in dollars as "$%.2f".
QString money(double amount);

// The text cut into user-perceived characters (grapheme clusters).
QStringList graphemes(const QString &text);
