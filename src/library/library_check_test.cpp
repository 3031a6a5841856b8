/*
 * These GoogleTest cases run the library check on images built in memory and compare its figures
 * and the exact text and order of its findings. Scan wraps a byte string in a source and calls
 * ScanLibrary with names switched on, because CheckShowNeeds judges the names as well. Texts
 * reduces findings to their messages, so a whole result can be compared in one step. Broken input
 * is made by overwriting offsets, by giving LibraryImage a MaxPoints of its own, or by handing
 * over too few bytes.
 */
#include "library/library_check.h"

#include <gtest/gtest.h>

#include "library/library_test_support.h"

namespace {

using namespace library_test;
using library::Finding;
using library::MemoryByteSource;
using library::ScanLibrary;

std::vector<std::string> Texts(const std::vector<Finding>& findings)
{
    std::vector<std::string> texts;
    for (const Finding& f : findings) texts.push_back(f.text);
    return texts;
}

library::LibraryScan Scan(const std::string& bytes, int64_t base = 0, bool firstOnly = false)
{
    MemoryByteSource source({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    return ScanLibrary(source, base, firstOnly, true);
}

TEST(ScanLibrary, ReadsASoundLibrary)
{
    const std::vector<TestObject> objects = {{"Cube", Points(8, 1)}, {"", Points(50, 2)}, {"Star", Points(40, 3)}};
    // The prefix is 9 bytes long, so the library starts at base 9. Its offsets still count from
    // there and not from the start of the file.
    const std::string bytes = "exe image" + LibraryImage(objects);
    const library::LibraryScan scan = Scan(bytes, 9);
    EXPECT_TRUE(scan.headerRead);
    EXPECT_TRUE(scan.findings.empty()) << testing::PrintToString(Texts(scan.findings));
    EXPECT_EQ(scan.objectCount, 3);
    EXPECT_EQ(scan.maxPoints, 50);
    ASSERT_EQ(scan.records.size(), 3u);
    EXPECT_EQ(scan.records[2].name, "Star");
    EXPECT_EQ(scan.records[2].points, 40);
    // Positions count from the start of the file, prefix included. The last record ends the file,
    // so it starts its own size before the end.
    EXPECT_EQ(scan.records[2].position, static_cast<int64_t>(bytes.size() - Record(objects[2]).size()));
    // Taken off are the 9 bytes of prefix and 16 of header and table (4 + 3 * 4). What remains is
    // 55 + 303 + 247 = 605 bytes of records.
    EXPECT_EQ(scan.packedBytes, bytes.size() - 9 - 16);
    EXPECT_TRUE(library::CheckShowNeeds(scan).empty());
}

TEST(ScanLibrary, ReportsEveryBrokenRecordUnlessAskedForTheFirst)
{
    std::string bytes =
        LibraryImage({{"A", Points(3, 1)}, {"B", Points(20, 2)}, {"C", Points(3, 3)}, {"D", Points(3, 4)}}, 10);
    // Entry i of the offset table lies at byte 4 + 4 * i, so these two lines spoil objects 2 and
    // 3. Object 1 is already at fault, with 20 points against the header's 10.
    PutS32(bytes, 4 + 4 * 2, 5000);
    PutS32(bytes, 4 + 4 * 3, -1);
    EXPECT_EQ(Texts(Scan(bytes).findings),
              (std::vector<std::string>{"object 1 has 20 points, more than the 10 the header allows",
                                        "object 2 starts at offset 5000, past the end of the file",
                                        "object 3 starts at offset -1, before the start of the library"}));
    EXPECT_EQ(Scan(bytes, 0, true).findings.size(), 1u);
    // object is the index in the library, not in the findings: the sound object 0 has no finding,
    // so finding 1 belongs to object 2.
    EXPECT_EQ(Scan(bytes).findings[1].object, 2);
}

TEST(ScanLibrary, GoesOnWithTheRecordsWhenOnlyMaxPointsIsTooLarge)
{
    // 11000 breaks only the header's limit. The table can still be trusted to lie inside the file,
    // so the scan lists the record too.
    const std::string bytes = LibraryImage({{"A", Points(3, 1)}}, 11000);
    EXPECT_EQ(Texts(Scan(bytes).findings),
              (std::vector<std::string>{"the header allows 11000 points per object, more than 10922"}));
    EXPECT_EQ(Scan(bytes).records.size(), 1u);
}

TEST(ScanLibrary, NamesAMissingHeader)
{
    EXPECT_FALSE(Scan("x").headerRead);
    // From base 2 only one byte of the three is left, too few for the 16-bit object count.
    EXPECT_EQ(Texts(Scan("abc", 2).findings),
              (std::vector<std::string>{"the file holds no library header at offset 2"}));
}

TEST(CheckShowNeeds, AsksForThreeObjectsFortyPointsAndDrawableNames)
{
    // 0xE9 is 233 and the tab is 9. Each is the fourth character of its name, as the messages
    // count positions from 1. MaxPoints comes out as 5, the larger of the two counts.
    const std::string bytes = LibraryImage({{"Caf\xe9", Points(3, 1)}, {"Tab\there", Points(5, 2)}});
    EXPECT_EQ(Texts(library::CheckShowNeeds(Scan(bytes))),
              (std::vector<std::string>{"the library holds 2 objects; the show needs at least 3",
                                        "the header allows 5 points per object; explosions need at least 40",
                                        "object 0's name has code 233 at position 4, which the font does not draw",
                                        "object 1's name has code 9 at position 4, which the font does not draw"}));
    // Codes 32 to 128 are drawn, 127 and 128 included.
    const std::string drawable = LibraryImage({{" ~\x7f\x80", Points(40, 1)}, {"", Points(1, 2)}, {"a", Points(1, 3)}});
    // Three objects and 40 points meet both minimums exactly, and an empty name has no character
    // to object to.
    EXPECT_TRUE(library::CheckShowNeeds(Scan(drawable)).empty());
}

}  // namespace
