#pragma once

#include <QString>

// The running copy listens in a private folder "qorvex-toolbox-XXXXXX"
// (SingleInstance). A copy that ended without closing (killed, crashed) leaves
// it behind; the next start of the same home removes the one its record
// names, but a copy whose home is gone (a temporary home) is never followed.
// This removes such folders in the given place: this user's, private, and
// with nobody listening on their socket. A folder without a socket is left
// for a minute, as a copy may just be making it. `keep` is never touched.
void sweepSocketFolders(const QString &place, const QString &keep);
