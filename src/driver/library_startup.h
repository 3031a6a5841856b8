// The object library's part of start-up and shutdown.
#pragma once

// Start-up steps 8 to 13: splits the program's path, opens the library and reads its
// header and offset table, refuses a malformed library (exit code 2, one line on standard
// output), allocates ObjectOffsets, ShownFlags and the four cloud buffers (exit code 8 when
// the heap is too small) and, when an XMS driver was found (XmsDetect, step 6), copies the
// library into extended memory. Runs before the video mode changes.
void StartLibrary();

// Start-up step 27: CurrentIndex = ObjectCount - 1, that object loaded into TargetCloud
// (and its name into CurrentName), its shown flag set, ShownCount = 1. Step 25, which
// clears every shown flag, comes before it.
void LoadFirstObject();

// Shutdown steps 2 and 3: closes the library and releases the six blocks in order.
void ShutDownLibrary();
