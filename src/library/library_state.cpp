/*
 * Puts the library's shared globals back to their initial values, so that one run leaves nothing
 * behind for the next.
 */
#include "library/library_state.h"

void ResetLibraryState()
{
    LibraryFile = 0;
    LibraryBase = 0;
    LibraryPath.clear();
    ObjectCount = 0;
    MaxPoints = 0;
    ObjectOffsets = nullptr;
    CurrentName = NameBuffer{};
    XmsPresent = 0;
    XmsEntry = FarProc{};
    XmsError = 0;
    XmsHandle = 0;
    XmsFillOffset = 0;
}
