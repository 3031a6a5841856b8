/*
 * Runs the library's start-up against real files in a scratch folder and checks which file was
 * chosen, where the library starts in it, what was printed and what the objects hold. Each test
 * writes its files, creates a LibraryMachine for the program's path and calls RunLibraryStartup,
 * which gives -1 when start-up went through and otherwise the exit code. Only then do LibraryBase,
 * LibraryPath and Load have something to show. The broken libraries come from a table of cases,
 * each with the one message it must cause.
 */
#include "library/library_loader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "library/library_test_support.h"

namespace {

using namespace library_test;

// Three objects whose names have odd, even and zero length.
const std::vector<TestObject> Three = {{"Cube", Points(8, 1)}, {"Torus", Points(50, 2)}, {"", Points(30, 3)}};

TEST(OpenLibrary, PrefersTheLibFileOverTheLibraryAppendedToTheExecutable)
{
    ScratchDir dir;
    // The appended library holds a different object, so loading from the wrong file would show in
    // the count and in the contents.
    const std::vector<TestObject> appended = {{"Appended", Points(5, 9)}};
    dir.Write("DEMO.EXE", MzImage(384, 79, 40320) + LibraryImage(appended));
    dir.Write("DEMO.LIB", LibraryImage(Three));
    LibraryMachine pc(dir / "DEMO.EXE");
    ASSERT_EQ(RunLibraryStartup(), -1);
    EXPECT_EQ(LibraryBase, 0);
    EXPECT_EQ(LibraryPath, dir / "DEMO.LIB");
    EXPECT_EQ(ObjectCount, 3);
    EXPECT_EQ(Load(2), Expected(Three[2]));
}

TEST(OpenLibrary, FindsTheLibraryAtTheEndOfTheExecutablesLoadImage)
{
    struct Case {
        uint16_t bytesInLastPage, pageCount;
        int32_t base;
    };
    // The image length is 512 * pages, or 512 * (pages - 1) + bytesInLastPage when that field is
    // not 0. So 1/80 gives 79 * 512 + 1 = 40449, and 0/80 gives the full 40960. 300/130 gives
    // 66348, a base that no longer fits 16 bits.
    for (const Case c : {Case{0, 80, 40960}, Case{1, 80, 40449}, Case{384, 79, 40320}, Case{300, 130, 66348}}) {
        SCOPED_TRACE(testing::Message() << c.bytesInLastPage << "/" << c.pageCount);
        ScratchDir dir;
        dir.Write("DEMO.EXE",
                  MzImage(c.bytesInLastPage, c.pageCount, static_cast<size_t>(c.base)) + LibraryImage(Three));
        LibraryMachine pc(dir / "DEMO.EXE");
        ASSERT_EQ(RunLibraryStartup(), -1) << pc.Out();
        EXPECT_EQ(LibraryBase, c.base);
        EXPECT_EQ(LibraryPath, dir / "DEMO.EXE");
        for (uint16_t i = 0; i < 3; ++i) EXPECT_EQ(Load(i), Expected(Three[i]));
    }
}

TEST(OpenLibrary, FindsALibraryAppendedToAnElfExecutable)
{
    // The running test binary serves as a genuine ELF file; /proc/self/exe makes this test depend
    // on Linux.
    std::ifstream in("/proc/self/exe", std::ios::binary);
    const std::string self{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ScratchDir dir;
    dir.Write("tesserium", self + LibraryImage(Three));
    LibraryMachine pc(dir / "tesserium");
    ASSERT_EQ(RunLibraryStartup(), -1) << pc.Out();
    // The image of an ELF file has to reach to its last byte, so the library starts exactly at the
    // old file size.
    EXPECT_EQ(LibraryBase, static_cast<int32_t>(self.size()));
    EXPECT_EQ(Load(1), Expected(Three[1]));
}

TEST(OpenLibrary, MatchesTheLibFileIgnoringCase)
{
    ScratchDir dir;
    // Neither an MZ nor an ELF file, which does not matter: the .lib file opens, so the executable
    // is never looked at.
    dir.Write("tesserium", "#!/bin/sh\n");
    dir.Write("tesserium.lib", LibraryImage(Three));
    LibraryMachine pc(dir / "tesserium");
    ASSERT_EQ(RunLibraryStartup(), -1) << pc.Out();
    EXPECT_EQ(LibraryBase, 0);
    // LibraryPath keeps the spelling the loader built, with ".LIB" in capitals, and not the name
    // found on disk.
    EXPECT_EQ(LibraryPath, dir / "tesserium.LIB");
}

// Nothing after the executable's load image is no library at all: the same message as
// when neither file opens. A library that is there but too short for its first word ends
// without one.
TEST(OpenLibrary, SaysFileNotFoundWhenNothingFollowsTheLoadImageAndEndsSilentlyOnAnUnreadableHeader)
{
    struct Case {
        const char* what;
        std::string exe;  // DEMO.EXE
        const char* lib;  // DEMO.LIB, or nullptr for none
        bool message;
    };
    // 80 full pages make 40960 bytes, so a file of that size has nothing left over, while one of
    // 40961 has a single byte, too little for the count. A page count of 0 with 1 byte in the last
    // page gives -512 + 1 = -511: that is below the file's size, so the file is not called
    // missing, and it is the header read that fails. The last two cases have a .LIB file that
    // opens, which rules out turning to the executable.
    for (const Case& c : {Case{"an image that fills the file", MzImage(0, 80, 40960), nullptr, true},
                          Case{"a file shorter than its image", MzImage(0, 80, 1000), nullptr, true},
                          Case{"an empty executable", std::string(), nullptr, true},
                          Case{"one byte past the image", MzImage(0, 80, 40961), nullptr, false},
                          Case{"a file too short for a header", std::string("M"), nullptr, false},
                          Case{"an image length before the file's start", MzImage(1, 0, 600), nullptr, false},
                          Case{"an empty library file", MzImage(0, 80, 40960), "", false},
                          Case{"a library file of one byte", MzImage(0, 80, 40960), "\x01", false}}) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        dir.Write("DEMO.EXE", c.exe);
        // nullptr leaves the file out, while "" creates an empty one; the two must end
        // differently.
        if (c.lib) dir.Write("DEMO.LIB", c.lib);
        LibraryMachine pc(dir / "DEMO.EXE");
        EXPECT_EQ(RunLibraryStartup(), 2);
        EXPECT_EQ(pc.Out(), c.message ? "File not found: " + dir / "DEMO.LIB" + "\r\n" : "");
    }
}

TEST(OpenLibrary, NamesTheLibPathFromTheProgramsOwnDirectoryAndNameWhenNeitherOpens)
{
    ScratchDir dir;
    // Nothing is written, not even the SHOW folder, so both opens fail.
    LibraryMachine pc(dir / "SHOW/DEMO.EXE");
    EXPECT_EQ(RunLibraryStartup(), 2);
    EXPECT_EQ(pc.Out(), "File not found: " + dir.Dir() + "SHOW/DEMO.LIB\r\n");
}

TEST(OpenLibrary, UsesPathsWholeHoweverLong)
{
    ScratchDir dir;
    // Each part stays below the 255 characters that Linux file systems allow for one name, while
    // the relative path alone comes to 120 + 1 + 120 + 1 + 100 = 342. A length kept in one byte
    // would cut it.
    const std::string deep = std::string(120, 'd') + "/" + std::string(120, 'e');
    fs::create_directories(dir / deep);
    const std::string name = deep + "/" + std::string(100, 'n');
    dir.Write(name + ".lib", LibraryImage(Three));
    LibraryMachine pc(dir / (name + ".program"));
    ASSERT_EQ(RunLibraryStartup(), -1) << pc.Out();
    EXPECT_EQ(LibraryPath, dir / (name + ".LIB"));
    EXPECT_EQ(Load(0), Expected(Three[0]));
}

// A library of `objects` with its bytes changed by patch.
struct Crafted {
    const char* what;
    std::string bytes;
    // The part of the output line after the library's path and ": ".
    std::string message;
};

// Overwrites bytes in place. The length stays the same as long as with ends inside bytes, so the
// offsets behind the patch remain valid.
std::string Patched(std::string bytes, size_t at, const std::string& with)
{
    bytes.replace(at, with.size(), with);
    return bytes;
}

std::string WithOffset(std::string bytes, size_t index, int32_t offset)
{
    PutS32(bytes, 4 + 4 * index, offset);
    return bytes;
}

std::vector<Crafted> BrokenLibraries()
{
    const std::string three = LibraryImage(Three);
    // The header allows 10922, so it passes and the fault is found at the record. At 72,004 bytes
    // the record is too large as well, but the point count is reported first.
    const std::string big = LibraryImage({{"A", Points(3, 1)}, {"B", Points(12000, 2)}}, 10922);
    // 1 + 255 + 2 + 6 * 10922 = 65790 bytes: the count is within its limit and only the long name
    // takes the record past 65,535.
    std::string longName = LibraryImage({{std::string(255, 'x'), Points(10922, 4)}, {"C", Points(3, 1)}});
    // The table takes 80,000 bytes after the 4 of the header, so the single record starts at
    // 80004. Every entry points to it, which leaves the number of objects as the only fault.
    std::string manyObjects = U16(20000) + U16(10) + std::string(80000, '\0') + Record({"A", Points(3, 1)});
    for (int i = 0; i < 20000; ++i) PutS32(manyObjects, 4 + 4 * i, 80004);
    // In Three the last record has an empty name and 30 points, 1 + 2 + 180 = 183 bytes, so it
    // starts 183 before the end and its count one byte later. An offset 2 before the end leaves
    // less than the 3 bytes of the smallest record, so that message can give no size. Three
    // objects need 4 + 12 = 16 bytes of header and table, more than the 12 kept. 6 * 10923 is
    // 65538, which would wrap to 2 in 16 bits and look tiny, so the count itself has to be
    // compared.
    return {
        {"a record with more points than MaxPoints", big,
         "object 1 has 12000 points, more than the 10922 the header allows"},
        {"MaxPoints below a record's count", LibraryImage(Three, 49),
         "object 1 has 50 points, more than the 49 the header allows"},
        {"MaxPoints above 10,922", LibraryImage(Three, 10923),
         "the header allows 10923 points per object, more than 10922"},
        {"no objects", U16(0) + U16(10), "the header lists no objects"},
        {"more than 16,383 objects", manyObjects, "the header lists 20000 objects, more than 16383"},
        {"a record over 65,535 bytes", longName, "object 0 takes 65790 bytes, more than the 65535 a record may take"},
        {"an offset past the end of the file", WithOffset(three, 1, 100000),
         "object 1 starts at offset 100000, past the end of the file"},
        {"a negative offset", WithOffset(three, 2, -4),
         "object 2 starts at offset -4, before the start of the library"},
        {"a record cut short", three.substr(0, three.size() - 1),
         "object 2 (183 bytes at offset " + std::to_string(three.size() - 183) + ") runs past the end of the file"},
        {"a record whose name runs past the end", WithOffset(three, 0, static_cast<int32_t>(three.size() - 2)),
         "object 0 at offset " + std::to_string(three.size() - 2) + " runs past the end of the file"},
        {"an offset table past the end", three.substr(0, 12),
         "the offset table of 3 objects runs past the end of the file"},
        {"a header of three bytes", U16(1) + "x", "the file ends inside the library's header"},
        {"a count that wraps 6 * n in 16 bits", Patched(three, three.size() - 183 + 1, U16(10923)),
         "object 2 has 10923 points, more than the 50 the header allows"},
    };
}

TEST(ReadObjectOffsets, RefusesALibraryThatBreaksALimitWithOneLineAndCode2)
{
    for (const Crafted& c : BrokenLibraries()) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        dir.Write("DEMO.LIB", c.bytes);
        LibraryMachine pc(dir / "DEMO.EXE");
        EXPECT_EQ(RunLibraryStartup(), 2);
        // Compares the whole output, so a second finding or any further line would fail the test.
        EXPECT_EQ(pc.Out(), "Bad object library: " + dir / "DEMO.LIB" + ": " + c.message + "\r\n");
        // Still text mode 3: the refusal comes before any change of video mode.
        EXPECT_EQ(pc.Machine().VideoMode(), 0x03);
    }
}

TEST(ReadObjectOffsets, AcceptsTheLargestRecordsAndFewObjects)
{
    ScratchDir dir;
    // The first record takes 3 + 65,532 = 65,535 bytes, exactly the limit. With a one-character
    // name 10,922 points would make 65,536, so 10,921 is the most, at 65,530 bytes. Two objects
    // are enough here, because the loader does not apply the show's minimum of three.
    const std::vector<TestObject> objects = {{"", Points(10922, 1)}, {std::string(1, 'N'), Points(10921, 2)}};
    // Bytes after the last record are accepted: a record must end inside the file, not at its end.
    dir.Write("DEMO.LIB", LibraryImage(objects) + "gap at the end");
    LibraryMachine pc(dir / "DEMO.EXE");
    ASSERT_EQ(RunLibraryStartup(), -1) << pc.Out();
    EXPECT_EQ(MaxPoints, 10922);
    EXPECT_EQ(Load(0), Expected(objects[0]));
    EXPECT_EQ(Load(1), Expected(objects[1]));
}

}  // namespace
