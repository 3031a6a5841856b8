/*
 * Reads an object record in file order, the name's length byte and the point count deciding how
 * much the read after each one takes.
 */
#include "library/library_record.h"

#include <algorithm>

#include "library/library_file.h"
#include "library/library_state.h"

uint16_t RecordPointBytes(const PointCloud& cloud, uint16_t count)
{
    const auto bytes = static_cast<uint16_t>(6 * count);
    // Two bytes of the buffer belong to the count; a buffer under 2 bytes gives 0, not a wrapped
    // difference.
    const uint32_t room = cloud.ByteCapacity() >= 2 ? cloud.ByteCapacity() - 2 : 0;
    return static_cast<uint16_t>(std::min<uint32_t>(bytes, room));
}

void ReadRecordHere(PointCloud& cloud)
{
    library::DosRead(LibraryFile, &CurrentName.length, 1);
    library::DosRead(LibraryFile, CurrentName.chars, CurrentName.length);
    if (!cloud.HasBuffer()) return;
    library::DosRead(LibraryFile, cloud.Bytes(), 2);
    library::DosRead(LibraryFile, cloud.Bytes() + 2, RecordPointBytes(cloud, cloud.Count()));
}
