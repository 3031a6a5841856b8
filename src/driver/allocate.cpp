/*
 * Allocates and releases the show's heap buffers. CloudBytes gives the size on both sides, so a
 * cloud is freed with the size it was requested with, and the globals are emptied after the
 * release.
 */
#include "driver/allocate.h"

#include "driver/show_state.h"
#include "library/library_state.h"
#include "pc/pc.h"
#include "runtime/allocate_checked.h"

namespace {

uint16_t CloudBytes() { return static_cast<uint16_t>(PointCloud::BytesFor(MaxPoints)); }

void AllocateCloud(PointCloud& cloud)
{
    void* block = nullptr;
    AllocateChecked(CloudBytes(), block);
    cloud = PointCloud(block, MaxPoints);
    cloud.SetCount(0);
}

void ReleaseCloud(PointCloud& cloud)
{
    // Bytes() has to be read before the cloud is reset, which drops the block's address.
    FreeMem(cloud.Bytes(), CloudBytes());
    cloud = PointCloud();
}

}  // namespace

void AllocateShowBuffers()
{
    AllocateChecked(ObjectCount, ShownFlags);
    AllocateCloud(RotatedCloud);
    AllocateCloud(CurrentCloud);
    AllocateCloud(TargetCloud);
    AllocateCloud(PreviousCloud);
}

void ReleaseBuffers()
{
    // Four bytes per object. AllocateShowBuffers does not allocate this block, yet it is released
    // here with the others.
    FreeMem(ObjectOffsets, static_cast<uint16_t>(4 * ObjectCount));
    ObjectOffsets = nullptr;
    FreeMem(ShownFlags, ObjectCount);
    ShownFlags = nullptr;
    ReleaseCloud(RotatedCloud);
    ReleaseCloud(CurrentCloud);
    ReleaseCloud(TargetCloud);
    ReleaseCloud(PreviousCloud);
}
