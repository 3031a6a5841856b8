/*
 * Finds the object library, checks it and loads single objects from it. Start-up runs through
 * IndexLibrary, whose steps share the globals LibraryFile, LibraryBase, ObjectCount, MaxPoints and
 * ObjectOffsets and depend on their order: the header check bounds ObjectCount before the table is
 * sized and read, and the record check needs the table. A library that fails a step ends the
 * process, so LoadObject can use the offsets without checking them again.
 */
#include "library/library_loader.h"

#include <algorithm>
#include <string>

#include "library/image_length.h"
#include "library/library_check.h"
#include "library/library_file.h"
#include "library/library_format.h"
#include "library/library_record.h"
#include "library/library_state.h"
#include "library/xms_cache.h"
#include "pc/pc.h"
#include "runtime/allocate_checked.h"
#include "runtime/program_path.h"

namespace {

constexpr uint8_t LibraryExit = 2;

// Added as unsigned numbers, because signed overflow would be undefined behaviour.
int32_t FilePosition(uint16_t index)
{
    return static_cast<int32_t>(static_cast<uint32_t>(LibraryBase) + static_cast<uint32_t>(ObjectOffsets[index]));
}

}  // namespace

void OpenLibrary()
{
    const std::string pathA = ProgramDir + ProgramName + ".LIB";
    if (library::DosOpenRead(pathA, LibraryFile)) {
        LibraryBase = 0;
        LibraryPath = pathA;
        return;
    }
    // Names the .LIB path even when the executable was tried last.
    const auto notFound = [&pathA] {
        library::WriteStandardOutput("File not found: " + pathA + "\r\n");
        Halt(LibraryExit);
    };
    const std::string pathB = ProgramDir + ProgramName + ProgramExt;
    if (!library::DosOpenRead(pathB, LibraryFile)) notFound();
    LibraryPath = pathB;
    library::DosByteSource executable(LibraryFile);
    const int64_t image = library::ImageLength(executable);
    // An executable with nothing after its load image (never given one, or stripped of it)
    // carries no library: as missing as a .LIB file that is not there.
    const int64_t size = executable.Size();
    // An unknown size (-1) does not count as missing; the header read then decides.
    if (size >= 0 && image >= size) notFound();
    // The image length comes from the executable's own header and may be negative or huge, so it
    // is clamped rather than cut to 32 bits.
    LibraryBase = static_cast<int32_t>(std::clamp<int64_t>(image, INT32_MIN, INT32_MAX));
}

void ReadLibraryHeader()
{
    uint8_t word[2] = {};
    if (!library::DosSeek(LibraryFile, LibraryBase) || library::DosRead(LibraryFile, word, 2) != 2) {
        Halt(LibraryExit);
    }
    ObjectCount = static_cast<uint16_t>(word[0] | word[1] << 8);
    // Cleared so that a failed read cannot leave ObjectCount's bytes to pass for MaxPoints. The
    // read's result is not tested here: CheckHeader compares the file's size with the header and
    // table.
    word[0] = word[1] = 0;
    library::DosRead(LibraryFile, word, 2);
    MaxPoints = static_cast<uint16_t>(word[0] | word[1] << 8);

    const std::vector<library::Finding> findings =
        library::CheckHeader(library::DosFileSize(LibraryFile), LibraryBase, ObjectCount, MaxPoints, true);
    if (!findings.empty()) RefuseLibrary(findings.front().text);
}

uint64_t ReadObjectOffsets()
{
    // Asking for the file's size in ReadLibraryHeader left the position at the end, so the table
    // has to be sought again.
    library::DosSeek(LibraryFile, LibraryBase + static_cast<int32_t>(library::HeaderBytes));
    // At most 4 * 16,383 = 65,532, which fits 16 bits only because ReadLibraryHeader has refused
    // larger counts.
    library::DosRead(LibraryFile, ObjectOffsets, static_cast<uint16_t>(4 * ObjectCount));

    library::DosByteSource file(LibraryFile);
    const library::RecordsSummary summary =
        library::CheckRecords(file, LibraryBase, MaxPoints, std::span<const int32_t>(ObjectOffsets, ObjectCount), true);
    if (!summary.findings.empty()) RefuseLibrary(summary.findings.front().text);
    return summary.packedBytes;
}

uint64_t IndexLibrary()
{
    OpenLibrary();
    ReadLibraryHeader();
    AllocateChecked(static_cast<uint16_t>(4 * ObjectCount), ObjectOffsets);
    return ReadObjectOffsets();
}

void RefuseLibrary(const std::string& what)
{
    library::WriteStandardOutput("Bad object library: " + LibraryPath + ": " + what + "\r\n");
    Halt(LibraryExit);
}

void LoadObject(PointCloud& cloud, uint16_t index)
{
    if (!CacheInUse()) {
        library::DosSeek(LibraryFile, FilePosition(index));
        ReadRecordHere(cloud);
        return;
    }
    // With the cache in use the entry is a position in the cache, so LibraryBase is not added.
    const int32_t o = ObjectOffsets[index];
    auto* name = reinterpret_cast<uint8_t*>(&CurrentName);
    XmsCopyFromCache(XmsHandle, name, 1, o);  // two bytes arrive: the length and the first character
    // The length has to arrive first, since it sets the size of this copy and the place of the
    // next two. For "Cube" at o the characters start at o + 1, the count at o + 5 and the points
    // at o + 7.
    XmsCopyFromCache(XmsHandle, name + 1, CurrentName.length, o + 1);
    // Without a buffer only CurrentName is filled.
    if (!cloud.HasBuffer()) return;
    XmsCopyFromCache(XmsHandle, cloud.Bytes(), 2, o + CurrentName.length + 1);
    // The count copied just above already stands in the cloud, where Count() reads it to size this
    // copy.
    XmsCopyFromCache(XmsHandle, cloud.Bytes() + 2, RecordPointBytes(cloud, cloud.Count()), o + CurrentName.length + 3);
}

void CloseLibrary() { library::DosClose(LibraryFile); }
