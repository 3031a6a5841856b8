// Where the show's window opens when no size is asked for: the largest 4:3 inside that
// fits the display's usable area (the screen less the desktop's panels) with a margin all
// round and room above it for the window manager's title bar, centred in that area.
#pragma once

#include "hosts/common/picture_scaler.h"

namespace host {

// Room kept free on each side of the window, in parts of the usable area's height, and
// above the window for a title bar, in pixels.
inline constexpr int WindowMarginDivisor = 20;
inline constexpr int TitleBarRoom = 40;
// The smallest window this gives, however small the usable area.
inline constexpr int SmallestWindowWidth = 320;
inline constexpr int SmallestWindowHeight = 240;

// The window's inside (position and size) on a display whose usable area is usable, in
// the desktop's coordinates.
PictureRect DefaultWindowRect(const PictureRect& usable);

}  // namespace host
