#pragma once

#include <QString>

// The system's own text for an error number (ENOSPC: the disk is full), in
// the user's language where the system has a translation. Safe on any thread.
QString systemText(int error);
