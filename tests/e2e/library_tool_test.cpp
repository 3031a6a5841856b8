// The library tool, tesserium-lib, run as its users run it: build, list, check, append and
// extract round trips, refused input, progress on long conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/program_folder.h"

namespace {

namespace fs = std::filesystem;

// A fresh scratch folder for each test. The tool runs with it as the working folder, so bare names
// such as mine.lib in the arguments, in its output and in dir_.Exists all mean the same file.
class LibraryTool : public testing::Test {
protected:
    // The leading :: is needed: inside this class the plain name LibraryTool means the fixture
    // itself, not the function that gives the tool's path.
    ProgramRun Tool(const std::vector<std::string>& args) { return RunProgram(::LibraryTool(), args, dir_.Path()); }
    ScratchDir dir_;
};

TEST_F(LibraryTool, BuildListCheck)
{
    dir_.Write("scan.csv", "x,y,z\n0,0,0\n1,0,0\n0,1,0\n0,0,1\n1,1,1\n");
    // Options apply to the input before them: 800 points go to the torus, the name Scan to the CSV
    // file, 300 points to the sunflower. The expected MaxPoints of 1800 therefore comes from an
    // input given no count.
    const ProgramRun build = Tool({"build", "mine.lib", "shape:torus", "--points", "800", "scan.csv", "--name", "Scan",
                                   "shape:tesseract", "shape:sunflower", "--points", "300"});
    ASSERT_EQ(build.exitCode, 0) << build.err;
    EXPECT_EQ(build.out,
              "mine.lib: 4 objects, MaxPoints 1800, " + std::to_string(fs::file_size(dir_ / "mine.lib")) + " bytes\n");

    const ProgramRun list = Tool({"list", "mine.lib"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    EXPECT_NE(list.out.find("ObjectCount 4, MaxPoints 1800"), std::string::npos) << list.out;
    // The sunflower is the one of the four that has to be listed as (unnamed).
    for (const char* name : {"Torus", "Scan", "Tesseract", "(unnamed)"})
        EXPECT_NE(list.out.find(name), std::string::npos) << name;

    const ProgramRun check = Tool({"check", "mine.lib"});
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_EQ(check.out, "mine.lib: sound: 4 objects, MaxPoints 1800\n");

    // The default library passes its own check, without a warning.
    const ProgramRun ours = Tool({"check", DefaultLibrary()});
    EXPECT_EQ(ours.exitCode, 0) << ours.out;
    EXPECT_EQ(ours.out.find("warning"), std::string::npos) << ours.out;
}

TEST_F(LibraryTool, CheckFindsWhatTheShowNeedsAndEndsWithOne)
{
    // Building succeeds although the library is unfit for the show; only check objects. The
    // header's limit is the larger count, 30, so both complaints are due in one run: 2 objects of
    // 3, and 30 points of 40.
    ASSERT_EQ(Tool({"build", "two.lib", "shape:cube", "--points", "30", "shape:star", "--points", "20"}).exitCode, 0);
    const ProgramRun check = Tool({"check", "two.lib"});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out,
              "two.lib: the library holds 2 objects; the show needs at least 3\n"
              "two.lib: the header allows 30 points per object; explosions need at least 40\n");
}

TEST_F(LibraryTool, AppendThenExtractGivesTheLibraryBack)
{
    const std::string library = DefaultLibrary();
    const ProgramRun append = Tool({"append", BuiltProgram(), library, "tesserium"});
    ASSERT_EQ(append.exitCode, 0) << append.err;
    // The first append's output is now the input. It already holds a library, so the tool must
    // refuse it and leave no output file.
    const ProgramRun again = Tool({"append", "tesserium", library, "twice"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("already carries"), std::string::npos) << again.err;
    EXPECT_FALSE(dir_.Exists("twice"));

    const ProgramRun extract = Tool({"extract", "tesserium", "back.lib"});
    ASSERT_EQ(extract.exitCode, 0) << extract.err;
    EXPECT_EQ(dir_.Read("back.lib"), ReadFile(library));
    const ProgramRun list = Tool({"list", "tesserium"});
    EXPECT_EQ(list.exitCode, 0);
    // The library starts right after the program's last byte, so its offset equals the size of the
    // program before the append.
    const std::string offset = std::to_string(fs::file_size(BuiltProgram()));
    EXPECT_NE(list.out.find("appended to an ELF executable at offset " + offset), std::string::npos) << list.out;

    // The program with its library inside runs without a .LIB file.
    const ProgramRun run = RunProgram(dir_ / "tesserium", {"--headless", "--frames", "3"}, dir_.Path());
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
}

TEST_F(LibraryTool, RefusesBadInputNamingTheFileAndWritesNothing)
{
    // A sound 80-byte header, a count of 16 (hex 10, low byte first) and 100 bytes of data: 184 in
    // all, where 80 + 4 + 16 * 50 = 884 are due. The explicit length 4 keeps the zero bytes, at
    // which a plain C string would end.
    dir_.Write("cut.stl", std::string(80, ' ') + std::string("\x10\x00\x00\x00", 4) + std::string(100, '\0'));
    // 1e999 is beyond the range of a double, whose largest value is about 1.8e308.
    dir_.Write("inf.obj", "v 0 0 0\nv 1 0 0\nv 0 1e999 0\nf 1 2 3\n");
    const ProgramRun cut = Tool({"build", "out.lib", "shape:cube", "cut.stl"});
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_EQ(cut.err,
              "tesserium-lib: cut.stl: a binary STL file of 16 triangles takes 884 bytes, but the file has 184\n");
    const ProgramRun inf = Tool({"build", "out.lib", "inf.obj"});
    EXPECT_EQ(inf.exitCode, 1);
    EXPECT_EQ(inf.err, "tesserium-lib: inf.obj: line 3: coordinate '1e999' is not a finite number\n");
    // Covers both builds above: even the good cube ahead of cut.stl must not leave a partial
    // library.
    EXPECT_FALSE(dir_.Exists("out.lib"));

    // Wrong usage ends with 2, unlike refused input, which ends with 1.
    const ProgramRun usage = Tool({"build"});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.err.find("usage: tesserium-lib"), std::string::npos);
}

TEST_F(LibraryTool, ShowsProgressOnALongConversion)
{
    // A binary PLY grid of 300 x 700 quads: 420,000 triangles.
    constexpr int Columns = 300, Rows = 700;
    std::string ply = "ply\nformat binary_little_endian 1.0\nelement vertex " +
                      std::to_string((Columns + 1) * (Rows + 1)) +
                      "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
                      std::to_string(Columns * Rows) + "\nproperty list uchar int vertex_indices\nend_header\n";
    // Copies the bytes as they lie in memory, so the file matches its little-endian header only on
    // a little-endian host.
    const auto put = [&ply](const void* p, size_t n) { ply.append(static_cast<const char*>(p), n); };
    for (int r = 0; r <= Rows; ++r) {
        for (int c = 0; c <= Columns; ++c) {
            const float v[3] = {static_cast<float>(c), static_cast<float>(r), static_cast<float>((c * r) % 7)};
            put(v, sizeof v);
        }
    }
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            const int32_t a = r * (Columns + 1) + c;
            // The corners go round the quad's edge, not row by row: the first one is 0, 1, 302,
            // 301, as a row has 301 vertices.
            const int32_t quad[4] = {a, a + 1, a + Columns + 2, a + Columns + 1};
            // The list's uchar length: four indices follow.
            ply += '\x04';
            put(quad, sizeof quad);
        }
    }
    dir_.Write("grid.ply", ply);
    const ProgramRun build = Tool({"build", "grid.lib", "grid.ply", "--points", "5000"});
    ASSERT_EQ(build.exitCode, 0) << build.err;
    // Progress goes to the error stream, even in a run that succeeds.
    EXPECT_NE(build.err.find("grid.ply: sampling 5000 points: 50%"), std::string::npos) << build.err;
    EXPECT_NE(build.err.find("grid.ply: sampling 5000 points: done"), std::string::npos) << build.err;
}

// The show holds an unnamed object unturned about two axes for most of its time: it only
// turns about the vertical one. So the default library's unnamed objects must show their
// shape at every angle about that axis; a flat one would be seen edge on, a thin lens.
TEST(DefaultLibrary, ItsUnnamedObjectShowsItsShapeAtEveryTurnAboutTheVerticalAxis)
{
    const std::string bytes = ReadFile(DefaultLibrary());
    const auto u16 = [&](size_t at) {
        // The casts to uint8_t stop bytes from 0x80 up being sign-extended and spoiling the other
        // half. The at() calls throw on an offset outside the file, which fails the test.
        return static_cast<uint16_t>(static_cast<uint8_t>(bytes.at(at)) | static_cast<uint8_t>(bytes.at(at + 1)) << 8);
    };
    const uint16_t count = u16(0);
    int unnamed = 0;
    for (size_t i = 0; i < count; ++i) {
        // The offset table starts at byte 4 with four bytes per object, low word first: object 2
        // has its words at 12 and 14.
        const size_t record = u16(4 + 4 * i) | size_t{u16(6 + 4 * i)} << 16;
        // A record opens with its name's length. With zero there, the point count follows at byte
        // 1 and the points at byte 3, six bytes each.
        if (bytes.at(record) != 0) continue;
        ++unnamed;
        const uint16_t points = u16(record + 1);
        double narrowest = 1e9, widest = 0;
        // Half a turn is enough: beyond it the outline is mirrored and the widths repeat.
        for (int degrees = 0; degrees < 180; degrees += 5) {
            const double a = degrees * 3.14159265358979 / 180;
            double low = 1e9, high = -1e9;
            for (size_t k = 0; k < points; ++k) {
                const size_t at = record + 3 + 6 * k;
                const double x = static_cast<int16_t>(u16(at)), z = static_cast<int16_t>(u16(at + 4));
                // The horizontal position after the turn: x at 0 degrees, z at 90. The height, at
                // byte 2 of a point, does not change and is not read.
                const double turned = x * std::cos(a) + z * std::sin(a);
                low = std::min(low, turned);
                high = std::max(high, turned);
            }
            narrowest = std::min(narrowest, high - low);
            widest = std::max(widest, high - low);
        }
        // A flat object with z = 0 throughout shrinks to almost nothing at 90 degrees and fails.
        // So does one without points, whose width comes out negative.
        EXPECT_GE(narrowest, widest / 2) << "object " << i << ": " << narrowest << " wide edge on, " << widest
                                         << " at its widest";
    }
    // Without this count the test would pass unchecked on a library with no unnamed object.
    EXPECT_EQ(unnamed, 1);
}

}  // namespace
