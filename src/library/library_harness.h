// The library's part of start-up without the show around it, for the library's tests and
// its fuzz target: the XMS check, the path split, the library's index, one cloud of
// MaxPoints points in place of the show's buffers, and the cache filled through it.
#pragma once

#include "engine/point_cloud.h"
#include "library/library_loader.h"
#include "library/library_state.h"
#include "library/xms_cache.h"
#include "pc/pc.h"
#include "runtime/allocate_checked.h"
#include "runtime/program_path.h"

namespace library_test {

// The cloud that objects are loaded into and the cache is filled through, as the show's
// target cloud is: MaxPoints points on the program's heap.
inline PointCloud LoadCloud;

inline uint16_t LoadCloudBytes() { return static_cast<uint16_t>(PointCloud::BytesFor(MaxPoints)); }

// The steps, in the order the program takes them; a missing or malformed library, or too
// small a heap, ends the process on the way.
inline void StartLibraryAlone()
{
    XmsDetect();
    SplitProgramPath(ProgramPath());
    const uint64_t recordBytes = IndexLibrary();
    void* block = nullptr;
    AllocateChecked(LoadCloudBytes(), block);
    LoadCloud = PointCloud(block, MaxPoints);
    LoadCloud.SetCount(0);
    if (XmsPresent != 0) FillCache(LoadCloud, recordBytes);
}

// What the end of the process gives back of it: the offset table and the cloud.
inline void ReleaseLibraryAlone()
{
    FreeMem(ObjectOffsets, static_cast<uint16_t>(4 * ObjectCount));
    ObjectOffsets = nullptr;
    if (LoadCloud.HasBuffer()) FreeMem(LoadCloud.Bytes(), LoadCloudBytes());
    LoadCloud = PointCloud();
}

}  // namespace library_test
