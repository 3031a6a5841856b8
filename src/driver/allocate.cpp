#include "driver/allocate.h"

#include "driver/show_state.h"
#include "library/library_state.h"
#include "pc/pc.h"

namespace {

constexpr uint8_t OutOfMemoryExit = 8;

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
    FreeMem(cloud.Bytes(), CloudBytes());
    cloud = PointCloud();
}

}  // namespace

void AllocateChecked(uint16_t size, void*& block)
{
    if (uint32_t{size} > MaxAvail()) Halt(OutOfMemoryExit);
    block = GetMem(size);
    if (block == nullptr) Halt(OutOfMemoryExit);
}

void AllocateObjectOffsets() { AllocateChecked(static_cast<uint16_t>(4 * ObjectCount), ObjectOffsets); }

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
    FreeMem(ObjectOffsets, static_cast<uint16_t>(4 * ObjectCount));
    ObjectOffsets = nullptr;
    FreeMem(ShownFlags, ObjectCount);
    ShownFlags = nullptr;
    ReleaseCloud(RotatedCloud);
    ReleaseCloud(CurrentCloud);
    ReleaseCloud(TargetCloud);
    ReleaseCloud(PreviousCloud);
}
