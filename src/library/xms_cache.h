// The copy of the object library in extended memory. At start-up every object record is
// copied once, in table order and packed from offset 0, into one block obtained from the
// XMS driver, and the offset table is rewritten to hold cache offsets; LoadObject then
// copies records back from the block instead of reading the file. Without a driver, or
// when the driver refuses the block, everything works from the file.
#pragma once

#include <cstdint>

#include "engine/point_cloud.h"

// INT 2Fh AX=4300h: XmsPresent = 80h when a driver answers, else 0; AX=4310h: XmsEntry.
void XmsDetect();

// Function 09h: a block of kilobytes KB. XmsError = 0, or the driver's code when it
// refuses (the handle then has no meaning). Does nothing without a driver.
uint16_t XmsAllocate(uint16_t kilobytes);

// Function 0Bh, length made even by EvenLength; the driver's answer is not examined.
// Conventional memory is given as a pointer of the program. Nothing without a driver.
void XmsCopyToCache(const void* source, uint16_t handle, int32_t length, int32_t cacheOffset);
void XmsCopyFromCache(uint16_t handle, void* destination, int32_t length, int32_t cacheOffset);

// n + 1 when n is odd, else n: the driver moves only even lengths.
constexpr int32_t EvenLength(int32_t n) { return (n & 1) != 0 ? n + 1 : n; }

// The cache block's size in kilobytes, (fileSize - 4 - 4 * objectCount + 1023) div 1024,
// with 4 * objectCount formed in 16 bits: the whole file less the header and the table.
// Formed in 64 bits, so that a file of any size gives its true block, which a block of
// more than the driver's 65,535 KB then turns away.
constexpr int64_t CacheBlockKb(int64_t fileSize, uint16_t objectCount)
{
    return (fileSize - 4 - static_cast<uint16_t>(4 * objectCount) + 1023) / 1024;
}

// Allocates the block and copies every record into it, reading each one through
// CurrentName and buffer (a cloud buffer of MaxPoints points); afterwards ObjectOffsets
// holds cache offsets. recordBytes: the records' sizes added up. When records share
// bytes of the file, the packed copy is larger than the file, and the block grows to
// hold it; a block beyond the driver's 65,535 KB is not asked for, and XmsError is then
// A0h, as from a driver that has too little memory. Called only when XmsPresent is set.
void FillCache(PointCloud& buffer, uint64_t recordBytes);

// Whether LoadObject reads from the cache: a driver, and a block that was granted.
bool CacheInUse();
