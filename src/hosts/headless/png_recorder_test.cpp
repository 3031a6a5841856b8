/*
 * Checks PNG writing by putting files in a scratch directory and examining what arrives on disk. A
 * fixture holds planar picture memory and a 16-colour palette; the tests build a Frame over both
 * and hand it to WriteFramePng or PngRecorder. Content is checked by decoding the file, numbering
 * and clean-up by stat, and failures by the error text. The write failures are real system errors,
 * one from a missing directory and one from a lowered file size limit.
 */
#include "hosts/headless/png_recorder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/picture_file.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

class PngRecorderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // One cell per 16-bit address, with plane k in byte k; zeroes make the whole picture
        // colour 0 until a test plots.
        planes_.assign(0x10000, 0);
        // Red rises and green falls with the colour number, so a swapped entry or channel shows.
        // Blue 21 widens to (21 << 2) | (21 >> 4) = 85, the 0x55 expected below.
        for (int c = 0; c < 16; ++c) palette_[c] = Rgb6{static_cast<uint8_t>(c), static_cast<uint8_t>(63 - c), 21};
    }

    // Colour c at pixel (x, y) of the page at start.
    void Plot(uint16_t start, int x, int y, uint8_t c)
    {
        // Eighty cells make a row of 640 pixels, and the mask wraps addresses at 64K. With start
        // 0x8000, pixel (100, 7) lies in cell 0x8000 + 560 + 12 = 0x823C.
        uint32_t& cell = planes_[(start + y * 80 + x / 8) & 0xFFFF];
        // The leftmost pixel is the top bit: x = 100 gives bit 7 - 4 = 3.
        const int bit = 7 - x % 8;
        for (int k = 0; k < 4; ++k) {
            cell &= ~(1u << (8 * k + bit));
            cell |= static_cast<uint32_t>((c >> k) & 1) << (8 * k + bit);
        }
    }

    const ScratchDir scratch_;
    const std::string dir_ = scratch_.Path();
    std::vector<uint32_t> planes_;
    std::array<Rgb6, 16> palette_{};
};

TEST_F(PngRecorderTest, WritesAPalettePngOfColourNumbers)
{
    for (int x = 0; x < 16; ++x) Plot(0x8000, 100 + x, 7, static_cast<uint8_t>(x));
    Plot(0x8000, 639, 349, 15);
    Plot(0, 0, 0, 9);  // the other page: not shown
    const Frame frame(planes_.data(), 0x8000, true, palette_);
    const std::string path = dir_ + "/one.png";
    std::string error;
    ASSERT_TRUE(WriteFramePng(path, frame, error)) << error;

    const std::optional<PngImage> read = ReadPng(path, PngPixels::AsStored);
    ASSERT_TRUE(read.has_value());
    const PngImage& png = *read;
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 350);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_TRUE(png.paletted);
    ASSERT_EQ(png.palette.size(), 16u);
    for (int c = 0; c < 16; ++c) {
        SCOPED_TRACE(c);
        // For colour 15, red is 60 | 0 = 60 and green, from 48, is 192 | 3 = 195.
        EXPECT_EQ(png.palette[c].red, (c << 2) | (c >> 4));
        EXPECT_EQ(png.palette[c].green, ((63 - c) << 2) | ((63 - c) >> 4));
        EXPECT_EQ(png.palette[c].blue, 0x55);
    }
    ASSERT_EQ(png.pixels.size(), 640u * 350u);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(png.pixels[7 * 640 + 100 + x], x);
    EXPECT_EQ(png.pixels[349 * 640 + 639], 15);
    EXPECT_EQ(png.pixels[0], 0);
    // Counting over the whole picture catches stray pixels, including the 9 plotted on the other
    // page.
    int lit = 0;
    for (const uint8_t p : png.pixels) lit += p != 0;
    EXPECT_EQ(lit, 16);  // fifteen in the row, one in the corner
}

TEST_F(PngRecorderTest, ATextModeFrameIsWrittenBlack)
{
    // A lit pixel in memory shows that text mode ignores the planes, not that they happened to be
    // empty.
    Plot(0, 5, 5, 12);
    const Frame frame(planes_.data(), 0, false, palette_);
    std::string error;
    ASSERT_TRUE(WriteFramePng(dir_ + "/text.png", frame, error)) << error;
    const std::optional<PngImage> png = ReadPng(dir_ + "/text.png", PngPixels::AsStored);
    ASSERT_TRUE(png.has_value());
    ASSERT_EQ(png->pixels.size(), 640u * 350u);
    EXPECT_EQ(png->pixels[5 * 640 + 5], 0);
    ASSERT_FALSE(png->palette.empty());
    // The fixture's entry 0 has green 63, so a zero sum means the frame's palette was not used for
    // it.
    EXPECT_EQ(png->palette[0].red + png->palette[0].green + png->palette[0].blue, 0);
}

TEST_F(PngRecorderTest, NumbersFramesAndSnapshotsSeparately)
{
    const Frame frame(planes_.data(), 0, true, palette_);
    PngRecorder recorder(dir_);
    std::string error;
    ASSERT_TRUE(recorder.WriteFrame(frame, error));
    // A shared counter would give this snapshot number 2 and the next frame number 3.
    ASSERT_TRUE(recorder.WriteSnapshot(frame, error));
    ASSERT_TRUE(recorder.WriteFrame(frame, error));
    struct stat st {};
    EXPECT_EQ(stat((dir_ + "/frame-000001.png").c_str(), &st), 0);
    EXPECT_EQ(stat((dir_ + "/frame-000002.png").c_str(), &st), 0);
    EXPECT_EQ(stat((dir_ + "/snapshot-000001.png").c_str(), &st), 0);
    EXPECT_NE(stat((dir_ + "/snapshot-000002.png").c_str(), &st), 0);
    EXPECT_EQ(recorder.Frames(), 2);
    EXPECT_EQ(recorder.Snapshots(), 1);
}

TEST_F(PngRecorderTest, AFailedWriteIsReportedInOneLine)
{
    const Frame frame(planes_.data(), 0, true, palette_);
    PngRecorder recorder(dir_ + "/gone");
    std::string error;
    EXPECT_FALSE(recorder.WriteFrame(frame, error));
    EXPECT_EQ(error, "cannot write " + dir_ + "/gone/frame-000001.png: No such file or directory");

    // A file that cannot grow (as on a full disk) fails while writing or closing, and the
    // partial file is removed.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered, so the process may raise it again afterwards.
    rlimit small = saved;
    small.rlim_cur = 100;
    // Writing past the limit raises SIGXFSZ, which by default ends the process; ignored, the write
    // returns an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteFramePng(dir_ + "/big.png", frame, error);
    // Both settings are restored before the checks, so that a failing check cannot leave them in
    // force.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(error.rfind("cannot write " + dir_ + "/big.png: ", 0), 0u) << error;
    struct stat st {};
    EXPECT_NE(stat((dir_ + "/big.png").c_str(), &st), 0);
}

TEST_F(PngRecorderTest, PreparesTheRecordDirectory)
{
    std::string error;
    EXPECT_TRUE(PrepareRecordDirectory(dir_ + "/a/b", error)) << error;
    struct stat st {};
    ASSERT_EQ(stat((dir_ + "/a/b").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_TRUE(PrepareRecordDirectory(dir_ + "/a/b", error)) << error;  // already there

    std::ofstream(dir_ + "/file") << "x";
    EXPECT_FALSE(PrepareRecordDirectory(dir_ + "/file", error));
    EXPECT_EQ(error, "cannot record into " + dir_ + "/file: not a directory");
    EXPECT_FALSE(PrepareRecordDirectory(dir_ + "/file/sub", error));
    EXPECT_EQ(error.rfind("cannot record into " + dir_ + "/file/sub: ", 0), 0u) << error;
    EXPECT_FALSE(PrepareRecordDirectory("", error));
}

}  // namespace
}  // namespace host
