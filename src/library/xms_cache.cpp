/*
 * Keeps the library's records in a block of extended memory and moves bytes to and from it through
 * the driver's far entry point. XmsDetect must run first, since the allocation and both copies
 * test the XmsPresent it sets and return early when it is 0. FillCache then sizes and allocates
 * the block, and turns each file offset into a cache offset as it copies. Success or refusal is
 * left in XmsError and XmsHandle, which CacheInUse reads.
 */
#include "library/xms_cache.h"

#include <algorithm>

#include "library/library_file.h"
#include "library/library_record.h"
#include "library/library_state.h"
#include "pc/pc.h"
#include "pc/xms.h"

namespace {

constexpr uint32_t LargestBlockKb = 0xFFFF;

void Move(pc::XmsMoveParams& params)
{
    Registers r{};
    r.SetAh(0x0B);
    r.ptr = &params;
    CallFar(XmsEntry, r);
}

}  // namespace

void XmsDetect()
{
    Registers r{};
    r.ax = 0x4300;
    Interrupt(0x2F, r);
    XmsPresent = r.al() == 0x80 ? 0x80 : 0;

    r = Registers{};
    r.ax = 0x4310;
    Interrupt(0x2F, r);
    XmsEntry = r.proc;
}

uint16_t XmsAllocate(uint16_t kilobytes)
{
    XmsError = 0;
    if (XmsPresent == 0) return 0;
    Registers r{};
    r.SetAh(0x09);
    r.dx = kilobytes;
    CallFar(XmsEntry, r);
    if (r.ax == 0) {
        XmsError = r.bl();
        return 0;
    }
    return r.dx;
}

void XmsCopyToCache(const void* source, uint16_t handle, int32_t length, int32_t cacheOffset)
{
    if (XmsPresent == 0) return;
    pc::XmsMoveParams params;
    params.length = static_cast<uint32_t>(EvenLength(length));
    // Handle 0 marks conventional memory, for which the offset field carries a pointer instead of
    // a block offset.
    params.sourceHandle = 0;
    params.sourceOffset = reinterpret_cast<uintptr_t>(source);
    params.destHandle = handle;
    params.destOffset = static_cast<uint32_t>(cacheOffset);
    Move(params);
}

void XmsCopyFromCache(uint16_t handle, void* destination, int32_t length, int32_t cacheOffset)
{
    if (XmsPresent == 0) return;
    pc::XmsMoveParams params;
    params.length = static_cast<uint32_t>(EvenLength(length));
    params.sourceHandle = handle;
    params.sourceOffset = static_cast<uint32_t>(cacheOffset);
    params.destHandle = 0;
    params.destOffset = reinterpret_cast<uintptr_t>(destination);
    Move(params);
}

bool CacheInUse() { return XmsPresent != 0 && XmsError == 0 && XmsHandle != 0; }

void FillCache(PointCloud& buffer, uint64_t recordBytes)
{
    const int64_t fileSize = library::DosFileSize(LibraryFile);
    const int64_t formulaKb = CacheBlockKb(fileSize, ObjectCount);
    const uint64_t neededKb = (recordBytes + 1023) / 1024;
    // A negative formula counts as 0 before the sizes are compared as unsigned; otherwise it would
    // turn into a huge number and win over neededKb.
    const uint64_t kb = std::max<uint64_t>(static_cast<uint64_t>(std::max<int64_t>(formulaKb, 0)), neededKb);
    if (kb > LargestBlockKb) {
        XmsError = pc::XmsError::OutOfMemory;
        return;
    }
    XmsHandle = XmsAllocate(static_cast<uint16_t>(kb));
    if (XmsError != 0) {
        XmsHandle = 0;
        return;
    }

    XmsFillOffset = 0;
    for (uint16_t i = 0; i < ObjectCount; ++i) {
        library::DosSeek(LibraryFile, static_cast<int32_t>(static_cast<uint32_t>(LibraryBase) +
                                                           static_cast<uint32_t>(ObjectOffsets[i])));
        // The seek above needed the file offset, so the entry is replaced only now.
        ObjectOffsets[i] = XmsFillOffset;
        ReadRecordHere(buffer);
        const uint8_t nameLength = CurrentName.length;
        const uint16_t count = buffer.Count();
        // An odd length moves one byte too many: for "Cube" 6 bytes instead of 5. The points' move
        // must come second, since it starts at offset 5 of the record and overwrites that byte.
        XmsCopyToCache(&CurrentName, XmsHandle, nameLength + 1, XmsFillOffset);
        // A count beyond the buffer cannot come from a checked library; the move still
        // stays inside the buffer.
        XmsCopyToCache(buffer.Bytes(), XmsHandle, 6 * int32_t{buffer.Size()} + 2, XmsFillOffset + nameLength + 1);
        XmsFillOffset += static_cast<uint16_t>(nameLength + 3 + 6 * count);
    }
}
