#pragma once

// The sidebar's width in points, kept in the user settings across launches.
// A stored width is shown as stored; only a drag clamps it.
namespace SidebarWidth {

inline constexpr double defaultWidth = 250;
inline constexpr double minimum = 200;
inline constexpr double maximum = 420;

// The stored width, or the default when none is stored.
double load();
void save(double width);

// The width a drag gives: the width at its start moved by the translation,
// kept within minimum...maximum.
double dragged(double start, double translation);

} // namespace SidebarWidth
