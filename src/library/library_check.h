// The soundness check of an object library: every limit that keeps the program's 16-bit
// sizes and its cloud buffers whole.
//
//   the header lies whole inside the file, 1 <= ObjectCount <= 16,383, MaxPoints <= 10,922,
//   the offset table lies inside the file, and for every object: its record starts inside
//   the library (at or after the library's start, before the file's end), holds at most
//   MaxPoints points, takes at most 65,535 bytes and ends inside the file.
//
// What the show needs for its best behaviour (three objects, MaxPoints >= 40 for explosions,
// names the font draws) is checked apart, by the tool.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "library/byte_source.h"

namespace library {

inline constexpr int32_t WholeLibrary = -1;

// One thing wrong with a library. text names the object where there is one, e.g.
// "object 7 has 12000 points, more than the 10922 the header allows".
struct Finding {
    int32_t object = WholeLibrary;  // the object's index, or WholeLibrary
    std::string text;
};

// A record as the check found it.
struct RecordInfo {
    int64_t position = -1;  // in the file; -1 when the record does not start inside the library
    uint8_t nameLength = 0;
    uint16_t points = 0;
    uint32_t bytes = 0;  // 1 + L + 2 + 6n, when its name length and count could be read
    bool whole = false;  // the record lies inside the file
    std::string name;    // filled when the check was asked for names
};

// The header's figures. fileSize: the whole file's; base: where the library starts in it.
// Returns the findings: none when the header keeps every limit. With firstOnly at most one.
std::vector<Finding> CheckHeader(int64_t fileSize, int64_t base, uint16_t objectCount, uint16_t maxPoints,
                                 bool firstOnly);

struct RecordsSummary {
    std::vector<Finding> findings;
    uint64_t packedBytes = 0;  // the records' sizes added up (those whose size could be read)
};

// Every object's record, reached through offsets (relative to base). With firstOnly it stops
// at the first finding. records, when given, receives one entry per object; with names also
// each name's characters.
RecordsSummary CheckRecords(ByteSource& file, int64_t base, uint16_t maxPoints, std::span<const int32_t> offsets,
                            bool firstOnly, std::vector<RecordInfo>* records = nullptr, bool names = false);

// A whole library read from file at base: the header, the offset table and the records.
struct LibraryScan {
    bool headerRead = false;  // the first header word could be read
    uint16_t objectCount = 0;
    uint16_t maxPoints = 0;
    std::vector<int32_t> offsets;  // empty when the header or the table is unsound
    std::vector<RecordInfo> records;
    std::vector<Finding> findings;
    uint64_t packedBytes = 0;
};

LibraryScan ScanLibrary(ByteSource& file, int64_t base, bool firstOnly, bool names = false);

// What the show needs beyond the limits, for a scan with names: at least three objects,
// MaxPoints >= 40, and names of codes 32..128 only.
std::vector<Finding> CheckShowNeeds(const LibraryScan& scan);

}  // namespace library
