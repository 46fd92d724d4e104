#pragma once

#include <QtGlobal>

// The process's peak resident memory (Linux: VmHWM), for tests that prove a
// hostile reply cannot make the process grow.
namespace PeakMemory {

// Gives the allocator's free memory back to the system and lowers the
// recorded peak to the present resident size. False when the
// system does not allow it, or under AddressSanitizer, whose quarantine makes
// the peak meaningless: callers then skip their memory checks.
bool reset();
// The peak resident size since the last reset, in bytes; 0 when unknown.
qint64 peak();
// The present resident size, in bytes; 0 when unknown.
qint64 resident();

} // namespace PeakMemory
