/*
 * Checks a library inside a larger file and describes what is wrong in findings, one line of text
 * each. ScanLibrary reads the header at base, has CheckHeader judge it, decodes the offset table
 * and passes the offsets to CheckRecords, which looks at each record's start. CheckShowNeeds then
 * works on the finished scan without reading the file, and sees names only if the scan was asked
 * for them. With firstOnly the scan stops at its first finding, so the order of the checks decides
 * which one is told.
 */
#include "library/library_check.h"

#include <algorithm>
#include <array>

#include "library/library_format.h"

namespace library {
namespace {

std::string Object(int32_t index) { return "object " + std::to_string(index); }

// Little-endian, whatever the machine's own order.
uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

std::vector<Finding> CheckHeader(int64_t fileSize, int64_t base, uint16_t objectCount, uint16_t maxPoints,
                                 bool firstOnly)
{
    std::vector<Finding> findings;
    const auto add = [&](std::string text) {
        // With firstOnly later texts are dropped here, so the checks below can run on without
        // returning early.
        if (!firstOnly || findings.empty()) findings.push_back({WholeLibrary, std::move(text)});
    };
    if (fileSize - base < static_cast<int64_t>(HeaderBytes)) add("the file ends inside the library's header");
    if (objectCount == 0) add("the header lists no objects");
    if (objectCount > LargestObjectCount) {
        add("the header lists " + std::to_string(objectCount) + " objects, more than " +
            std::to_string(LargestObjectCount));
    }
    if (maxPoints > LargestMaxPoints) {
        add("the header allows " + std::to_string(maxPoints) + " points per object, more than " +
            std::to_string(LargestMaxPoints));
    }
    // Looked at only for a count in range, as a count already reported would give a second finding
    // for the same cause. The sum is made in 64 bits, with four bytes for each offset.
    if (objectCount != 0 && objectCount <= LargestObjectCount &&
        base + HeaderBytes + 4 * int64_t{objectCount} > fileSize) {
        add("the offset table of " + std::to_string(objectCount) + " objects runs past the end of the file");
    }
    return findings;
}

RecordsSummary CheckRecords(ByteSource& file, int64_t base, uint16_t maxPoints, std::span<const int32_t> offsets,
                            bool firstOnly, std::vector<RecordInfo>* records, bool names)
{
    RecordsSummary summary;
    // An unknown size of -1 becomes 0, so records count as past the end of the file.
    const int64_t size = std::max<int64_t>(file.Size(), 0);
    // Sized before the loop so that records stays parallel to offsets; entries not reached after
    // an early stop keep their defaults.
    if (records) records->assign(offsets.size(), RecordInfo{});
    // The length byte, the longest name and the count.
    std::array<uint8_t, 1 + LargestNameLength + 2> head{};

    for (size_t i = 0; i < offsets.size(); ++i) {
        // Leaves before the next record is read, so with firstOnly packedBytes covers only the
        // records visited so far.
        if (firstOnly && !summary.findings.empty()) break;
        const auto index = static_cast<int32_t>(i);
        const auto add = [&](std::string text) { summary.findings.push_back({index, std::move(text)}); };
        const int32_t offset = offsets[i];
        const int64_t position = base + offset;
        RecordInfo info;
        if (offset < 0) {
            add(Object(index) + " starts at offset " + std::to_string(offset) + ", before the start of the library");
        } else if (position >= size) {
            add(Object(index) + " starts at offset " + std::to_string(offset) + ", past the end of the file");
        } else {
            info.position = position;
            // head is shared by all records and not cleared, so bytes beyond got may belong to the
            // record before. Each use below is limited by got.
            const uint32_t got = file.ReadAt(position, head.data(), static_cast<uint32_t>(head.size()));
            info.nameLength = got >= 1 ? head[0] : 0;
            // The count follows the name without padding: a name of 5 bytes puts it at 6 and 7, so
            // at least 8 bytes must have arrived.
            const uint32_t countAt = 1u + info.nameLength;
            // A name cut by the end of the file keeps the bytes that arrived; the test on got
            // avoids 0 - 1 wrapping to a huge length.
            if (names)
                info.name.assign(reinterpret_cast<const char*>(head.data()) + 1,
                                 std::min<uint32_t>(info.nameLength, got > 0 ? got - 1 : 0));
            // Also keeps Word inside head, because got cannot exceed the buffer's size.
            if (got < countAt + 2) {
                add(Object(index) + " at offset " + std::to_string(offset) + " runs past the end of the file");
            } else {
                info.points = Word(head.data() + countAt);
                info.bytes = RecordBytes(info.nameLength, info.points);
                // Added for each offset whose count could be read, even if the record is too large
                // or cut. Two offsets to the same record count it twice.
                summary.packedBytes += info.bytes;
                // A record that ends exactly at the end of the file is whole.
                info.whole = position + info.bytes <= size;
                if (info.points > maxPoints) {
                    add(Object(index) + " has " + std::to_string(info.points) + " points, more than the " +
                        std::to_string(maxPoints) + " the header allows");
                }
                // One record can break several rules, and the test at the top of the loop comes
                // too late for that. This condition holds firstOnly to a single finding; the
                // points check needs none, since nothing has been found before it.
                if (info.bytes > LargestRecordBytes && !(firstOnly && !summary.findings.empty())) {
                    add(Object(index) + " takes " + std::to_string(info.bytes) + " bytes, more than the " +
                        std::to_string(LargestRecordBytes) + " a record may take");
                }
                if (!info.whole && !(firstOnly && !summary.findings.empty())) {
                    add(Object(index) + " (" + std::to_string(info.bytes) + " bytes at offset " +
                        std::to_string(offset) + ") runs past the end of the file");
                }
            }
        }
        // Stored for faulty records too, with the fields filled in as far as reading got.
        if (records) (*records)[i] = std::move(info);
    }
    return summary;
}

LibraryScan ScanLibrary(ByteSource& file, int64_t base, bool firstOnly, bool names)
{
    LibraryScan scan;
    const int64_t size = std::max<int64_t>(file.Size(), 0);
    std::array<uint8_t, HeaderBytes> header{};
    // A negative base is not read at all and ends in the same finding as a base past the end of
    // the file.
    const uint32_t got = base >= 0 ? file.ReadAt(base, header.data(), HeaderBytes) : 0;
    // Two bytes are enough to go on, as they give the object count. With two or three, maxPoints
    // is 0 and CheckHeader judges the rest.
    if (got < 2) {
        scan.findings.push_back({WholeLibrary, "the file holds no library header at offset " + std::to_string(base)});
        return scan;
    }
    scan.headerRead = true;
    scan.objectCount = Word(header.data());
    scan.maxPoints = got >= 4 ? Word(header.data() + 2) : 0;
    scan.findings = CheckHeader(size, base, scan.objectCount, scan.maxPoints, firstOnly);
    if (firstOnly && !scan.findings.empty()) return scan;
    // Tested again because findings do not tell which check failed: without firstOnly, a header
    // with too large a maxPoints still has its records scanned, while a bad count or a cut table
    // ends the scan.
    const bool tableSound = scan.objectCount != 0 && scan.objectCount <= LargestObjectCount &&
                            base + HeaderBytes + 4 * int64_t{scan.objectCount} <= size;
    if (!tableSound) return scan;

    std::vector<uint8_t> table(4 * size_t{scan.objectCount});
    file.ReadAt(base + HeaderBytes, table.data(), static_cast<uint32_t>(table.size()));
    scan.offsets.resize(scan.objectCount);
    for (size_t i = 0; i < scan.offsets.size(); ++i) {
        const uint8_t* p = table.data() + 4 * i;
        // Put together unsigned so that the top byte can be shifted into the sign bit. FF FF FF FF
        // becomes -1, which CheckRecords reports as before the start of the library.
        scan.offsets[i] = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
    }
    RecordsSummary records = CheckRecords(file, base, scan.maxPoints, scan.offsets, firstOnly, &scan.records, names);
    scan.packedBytes = records.packedBytes;
    // Header findings stay in front. With firstOnly the list is still empty here, so at most one
    // finding comes out.
    for (Finding& f : records.findings) scan.findings.push_back(std::move(f));
    return scan;
}

std::vector<Finding> CheckShowNeeds(const LibraryScan& scan)
{
    std::vector<Finding> findings;
    // Without a header the counts are only defaults, and the scan has already reported the cause.
    if (!scan.headerRead) return findings;
    if (scan.objectCount < 3) {
        findings.push_back({WholeLibrary, "the library holds " + std::to_string(scan.objectCount) +
                                              (scan.objectCount == 1 ? " object" : " objects") +
                                              "; the show needs at least 3"});
    }
    if (scan.maxPoints < 40) {
        findings.push_back({WholeLibrary, "the header allows " + std::to_string(scan.maxPoints) +
                                              " points per object; explosions need at least 40"});
    }
    for (size_t i = 0; i < scan.records.size(); ++i) {
        const std::string& name = scan.records[i].name;
        for (size_t k = 0; k < name.size(); ++k) {
            // char may be signed; without the cast a byte of 0xE9 would be negative rather than
            // 233 in the test and in the text.
            const auto code = static_cast<uint8_t>(name[k]);
            if (code >= 32 && code <= 128) continue;
            // Positions are told from 1: a tab as the second character gives code 9 at position 2.
            // The break below keeps it to one finding per name.
            findings.push_back({static_cast<int32_t>(i), Object(static_cast<int32_t>(i)) + "'s name has code " +
                                                             std::to_string(code) + " at position " +
                                                             std::to_string(k + 1) + ", which the font does not draw"});
            break;
        }
    }
    return findings;
}

}  // namespace library
