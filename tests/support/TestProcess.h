#pragma once

#include <QString>

// The environment every test process starts from, set in main before Qt or
// any test reads it.
namespace TestProcess {

// HOME and TMPDIR point at the given fresh folder, so nothing can touch the
// real home; no site or snapshot override is inherited, and no proxy: tests
// talk only to stand-ins on 127.0.0.1.
void prepare(const QString &home);

// Widget tests draw on the off-screen platform unless the caller chose one.
void preferOffscreenPlatform();

} // namespace TestProcess
