#pragma once

#include <QString>

// The running version: the bundle's CFBundleShortVersionString, "dev" when the
// executable lies in no bundle or the bundle names no version. Read once.
const QString &APP_VERSION();

// The version of the bundle that holds the executable at the given path
// ("X.app/Contents/MacOS/<name>"); "dev" when there is none.
QString appVersionOf(const QString &executablePath);

// Whether version a counts as newer than the running version b: any version
// is newer than "dev" or an empty one; otherwise digit runs compare by value
// and other characters by code.
bool isNewerVersion(const QString &a, const QString &b);
