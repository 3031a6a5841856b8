/*
 * Checks the size arithmetic, the driver detection and the filled cache against libraries built
 * byte by byte. The FillCache tests write a library into a scratch directory, construct a
 * LibraryMachine for a program beside it, run the start-up steps, and then compare loaded objects
 * with those the library was made from. A start-up result of -1 means that the process did not end
 * on the way. The cache variables are program-wide and the LibraryMachine constructor resets them,
 * so they are looked at while that machine exists.
 */
#include "library/xms_cache.h"

#include <gtest/gtest.h>

#include "library/library_test_support.h"

namespace {

using namespace library_test;

// Names of odd, even, zero and the greatest length, and counts from none to many.
std::vector<TestObject> Assorted()
{
    // The records take 55, 314, 183, 5, 300, 311, 6,004 and 3 bytes, 7,175 in all; with 36 bytes
    // of header and table the file has 7,211.
    return {{"Cube", Points(8, 1)},
            {"Torus", Points(51, 2)},
            {"", Points(30, 3)},
            {"ab", Points(0, 4)},
            {std::string(255, 'w'), Points(7, 5)},
            {std::string(254, 'v'), Points(9, 6)},
            {"x", Points(1000, 7)},
            {"", Points(0, 8)}};
}

TEST(EvenLength, AddsOneToOddLengths)
{
    EXPECT_EQ(EvenLength(0), 0);
    EXPECT_EQ(EvenLength(1), 2);
    EXPECT_EQ(EvenLength(256), 256);
    EXPECT_EQ(EvenLength(65533), 65534);
}

TEST(CacheBlockKb, IsTheFileLessHeaderAndTableInKilobytes)
{
    // 10,000 - 4 - 80 leaves 9,916 bytes, which round up to 10 KB; the next two cases sit on
    // either side of a full kilobyte, with 1,024 and 1,025 bytes.
    EXPECT_EQ(CacheBlockKb(10000, 20), 10);
    EXPECT_EQ(CacheBlockKb(1024 + 4 + 4, 1), 1);
    EXPECT_EQ(CacheBlockKb(1024 + 4 + 4 + 1, 1), 2);
    // 4 * ObjectCount in 16 bits: 4 * 16384 wraps to 0.
    EXPECT_EQ(CacheBlockKb(4 + 1024, 16384), 1);
    // Files of 2 GiB and beyond, past any 32-bit sum.
    EXPECT_EQ(CacheBlockKb(int64_t{1} << 31, 3), 2'097'152);
    // Less 16 bytes of header and table, this case and the one above fall just short of 2 GiB and
    // round up to it.
    EXPECT_EQ(CacheBlockKb((int64_t{1} << 31) - 1, 3), 2'097'152);
    EXPECT_EQ(CacheBlockKb((int64_t{1} << 32) + 4 + 12, 3), 4'194'304);
}

TEST(XmsDetect, FindsTheDriverOrNothing)
{
    for (const bool xms : {true, false}) {
        pc::MachineConfig config;
        config.xms = xms;
        // XmsDetect opens no file, so the program path need not exist.
        LibraryMachine pc("/nowhere/DEMO.EXE", config);
        XmsDetect();
        EXPECT_EQ(XmsPresent, xms ? 0x80 : 0);
        EXPECT_EQ(static_cast<bool>(XmsEntry), xms);
    }
}

TEST(FillCache, ObjectsFromTheCacheAreByteForByteThoseFromTheFile)
{
    ScratchDir dir;
    const std::vector<TestObject> objects = Assorted();
    dir.Write("DEMO.LIB", LibraryImage(objects));

    // Outlives the first machine, which must be gone before the second is bound, as both use the
    // same library globals.
    std::vector<Loaded> fromFile;
    {
        pc::MachineConfig config;
        config.xms = false;
        LibraryMachine pc(dir / "DEMO.EXE", config);
        ASSERT_EQ(RunLibraryStartup(), -1);
        ASSERT_FALSE(CacheInUse());
        for (uint16_t i = 0; i < objects.size(); ++i) fromFile.push_back(Load(i));
    }
    LibraryMachine pc(dir / "DEMO.EXE");
    ASSERT_EQ(RunLibraryStartup(), -1);
    ASSERT_TRUE(CacheInUse());
    // Filling the cache reads the file too, so the count is taken after start-up.
    const int readsAfterFill = pc.Reads();
    for (uint16_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Load(i), Expected(objects[i]));
        EXPECT_EQ(Load(i), fromFile[i]);
    }
    EXPECT_EQ(pc.Reads(), readsAfterFill) << "the cache reads nothing from the file";
}

TEST(FillCache, PacksTheRecordsInTableOrderFromOffsetZero)
{
    ScratchDir dir;
    const std::vector<TestObject> objects = Assorted();
    // The records in the file in reverse order, with gaps: the cache packs them anyway.
    std::string bytes = U16(static_cast<uint16_t>(objects.size())) + U16(1000) + std::string(4 * objects.size(), '\0');
    for (size_t k = objects.size(); k-- > 0;) {
        bytes += "gap";
        // The current length is where the record about to be appended starts, so the entry must be
        // written first.
        PutS32(bytes, 4 + 4 * k, static_cast<int32_t>(bytes.size()));
        bytes += Record(objects[k]);
    }
    dir.Write("DEMO.LIB", bytes);
    LibraryMachine pc(dir / "DEMO.EXE");
    ASSERT_EQ(RunLibraryStartup(), -1);
    int32_t expected = 0;
    const std::vector<uint8_t>& block = *pc.Machine().XmsDriver().Block(XmsHandle);
    for (size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(i);
        // Expected offsets run 0, 55, 369, 552 and on, by the records' own sizes, whatever their
        // places in the file.
        EXPECT_EQ(ObjectOffsets[i], expected);
        const std::string record = Record(objects[i]);
        // Also shows that the padding byte moved after an even-length name is gone: the count's
        // first byte stands there.
        EXPECT_EQ(std::string(block.begin() + expected, block.begin() + expected + record.size()), record);
        expected += static_cast<int32_t>(record.size());
        EXPECT_EQ(Load(static_cast<uint16_t>(i)), Expected(objects[i]));
    }
    EXPECT_EQ(XmsFillOffset, expected);
}

TEST(FillCache, BlockIsTheFileLessHeaderAndTableRoundedUpToKilobytes)
{
    // 20 records of 483 bytes after the 84 bytes of header and table, and a gap: 10,000 bytes.
    std::vector<TestObject> objects;
    for (int i = 0; i < 20; ++i) objects.push_back({"", Points(80, i)});
    std::string bytes = LibraryImage(objects);
    ASSERT_EQ(bytes.size(), 84u + 20u * 483u);
    // The 256 bytes added belong to no record but count in the size: 9,916 bytes after header and
    // table, hence 10 KB.
    bytes.resize(10000, 'g');
    ScratchDir dir;
    dir.Write("DEMO.LIB", bytes);
    LibraryMachine pc(dir / "DEMO.EXE");
    ASSERT_EQ(RunLibraryStartup(), -1);
    EXPECT_EQ(pc.Machine().XmsDriver().Block(XmsHandle)->size(), 10u * 1024u);
    EXPECT_EQ(pc.Machine().XmsDriver().FreeKb(), 16u * 1024u - 10u);
}

TEST(FillCache, BlockOfAnAppendedLibraryCountsTheWholeExecutable)
{
    ScratchDir dir;
    const std::string library = LibraryImage(Assorted());
    // 200 pages of 512 bytes make 102,400; 0 bytes in the last page means that it is full, so the
    // library starts right behind the image.
    dir.Write("DEMO.EXE", MzImage(0, 200, 102400) + library);
    LibraryMachine pc(dir / "DEMO.EXE");
    ASSERT_EQ(RunLibraryStartup(), -1);
    // 102,400 + 7,175 bytes round up to 108 KB, where the records alone would need 8.
    const size_t kb = (102400 + library.size() - 4 - 4 * Assorted().size() + 1023) / 1024;
    EXPECT_EQ(pc.Machine().XmsDriver().Block(XmsHandle)->size(), kb * 1024);
    EXPECT_EQ(Load(4), Expected(Assorted()[4]));
}

TEST(FillCache, ADriverThatRefusesTheBlockLeavesEveryObjectToTheFile)
{
    ScratchDir dir;
    const std::vector<TestObject> objects = Assorted();
    const std::string bytes = LibraryImage(objects);
    dir.Write("DEMO.LIB", bytes);
    pc::MachineConfig config;
    config.xmsKb = 2;  // the library needs 8 KB
    LibraryMachine pc(dir / "DEMO.EXE", config);
    ASSERT_EQ(RunLibraryStartup(), -1);
    EXPECT_EQ(XmsPresent, 0x80);
    EXPECT_EQ(XmsError, pc::XmsError::OutOfMemory);
    EXPECT_FALSE(CacheInUse());
    // Object 1 lies behind 36 bytes of header and table and the 55 bytes of "Cube", at offset 91.
    EXPECT_EQ(ObjectOffsets[1], 4 + 4 * 8 + 1 + 4 + 2 + 6 * 8) << "file offsets stay";
    const int reads = pc.Reads();
    for (uint16_t i = 0; i < objects.size(); ++i) EXPECT_EQ(Load(i), Expected(objects[i]));
    EXPECT_GT(pc.Reads(), reads);
}

TEST(FillCache, RecordsSharedByObjectsGetRoomForEveryCopy)
{
    // Forty objects that all use one record of 10,000 bytes: the packed copy needs 40 times
    // what the file holds.
    const TestObject shared{"Shared", Points(1664, 1)};
    std::string bytes = U16(40) + U16(1664) + std::string(160, '\0');
    for (int i = 0; i < 40; ++i) PutS32(bytes, 4 + 4 * i, 164);
    bytes += Record(shared);
    ScratchDir dir;
    dir.Write("DEMO.LIB", bytes);
    LibraryMachine pc(dir / "DEMO.EXE");
    ASSERT_EQ(RunLibraryStartup(), -1);
    ASSERT_TRUE(CacheInUse());
    // One record is 9,993 bytes, so the copies take 399,720: 391 KB, where the file's size alone
    // gives 10.
    EXPECT_GE(pc.Machine().XmsDriver().Block(XmsHandle)->size(), 40u * Record(shared).size());
    for (uint16_t i = 0; i < 40; ++i) ASSERT_EQ(Load(i), Expected(shared)) << i;
}

TEST(FillCache, APackedCopyBeyondWhatTheDriverCanGiveLeavesTheObjectsToTheFile)
{
    // 1,200 objects sharing one record of 60,003 bytes: 72 MB packed, more than the 65,535 KB
    // a block can have.
    const TestObject shared{"", Points(10000, 1)};
    std::string bytes = U16(1200) + U16(10000) + std::string(4 * 1200, '\0');
    for (int i = 0; i < 1200; ++i) PutS32(bytes, 4 + 4 * i, 4 + 4 * 1200);
    bytes += Record(shared);
    ScratchDir dir;
    dir.Write("DEMO.LIB", bytes);
    pc::MachineConfig config;
    // The driver gets as much memory as one block can have, so the refusal comes from the size,
    // 70,317 KB, and not from a smaller driver.
    config.xmsKb = 65535;
    LibraryMachine pc(dir / "DEMO.EXE", config);
    ASSERT_EQ(RunLibraryStartup(), -1);
    EXPECT_EQ(XmsError, pc::XmsError::OutOfMemory);
    EXPECT_FALSE(CacheInUse());
    EXPECT_EQ(pc.Machine().XmsDriver().FreeKb(), 65535u) << "nothing was asked for";
    EXPECT_EQ(Load(1199), Expected(shared));
}

// The largest library whose block the driver can give is cached; one byte more, or a
// library of 2 GiB or more (up to the largest file DOS can have), is read from the file.
// The files are sparse: their bytes past the records are never read.
TEST(FillCache, ALibraryBeyondTheLargestBlockIsReadFromTheFile)
{
    const std::vector<TestObject> objects = Assorted();
    const std::string records = LibraryImage(objects);
    // At this size the formula gives exactly 65,535 KB; one byte more rounds up to 65,536, which
    // FillCache turns away.
    const int64_t largest = int64_t{65535} * 1024 + 4 + 4 * static_cast<int64_t>(objects.size());
    struct Case {
        int64_t fileSize;
        bool cached;
    };
    for (const Case c : {Case{largest, true}, Case{largest + 1, false}, Case{(int64_t{1} << 31) - 1, false},
                         Case{int64_t{1} << 31, false}, Case{(int64_t{1} << 32) - 1, false}}) {
        SCOPED_TRACE(c.fileSize);
        ScratchDir dir;
        dir.Write("DEMO.LIB", records);
        fs::resize_file(dir / "DEMO.LIB", static_cast<uintmax_t>(c.fileSize));
        pc::MachineConfig config;
        config.xmsKb = 65535;
        LibraryMachine pc(dir / "DEMO.EXE", config);
        ASSERT_EQ(RunLibraryStartup(), -1) << pc.Out();
        EXPECT_EQ(CacheInUse(), c.cached);
        EXPECT_EQ(XmsError, c.cached ? 0 : pc::XmsError::OutOfMemory);
        // A granted block takes the driver's whole memory; a size turned away takes none.
        EXPECT_EQ(pc.Machine().XmsDriver().FreeKb(), c.cached ? 0u : 65535u);
        for (uint16_t i = 0; i < objects.size(); ++i) EXPECT_EQ(Load(i), Expected(objects[i])) << i;
    }
}

}  // namespace
