/*
 * Opens the object library, takes buffers sized from it, loads the show's first object, and on
 * shutdown closes the library before its memory goes.
 */
#include "driver/library_startup.h"

#include "driver/allocate.h"
#include "driver/show_state.h"
#include "library/library_loader.h"
#include "library/library_state.h"
#include "library/xms_cache.h"
#include "pc/pc.h"
#include "runtime/program_path.h"

void StartLibrary()
{
    SplitProgramPath(ProgramPath());
    const uint64_t recordBytes = IndexLibrary();
    AllocateShowBuffers();
    // FillCache is handed TargetCloud, which has a buffer only once AllocateShowBuffers has run.
    if (XmsPresent != 0) FillCache(TargetCloud, recordBytes);
}

void LoadFirstObject()
{
    CurrentIndex = static_cast<uint16_t>(ObjectCount - 1);
    LoadObject(TargetCloud, CurrentIndex);
    ShownFlags[CurrentIndex] = 1;
    ShownCount = 1;
}

void ShutDownLibrary()
{
    CloseLibrary();
    ReleaseBuffers();
}
