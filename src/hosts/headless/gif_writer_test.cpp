/*
 * Writes short runs with GifWriter and reads the finished files back with giflib, so the checks
 * see what a decoder sees. The writer is driven in its order of calls: Open, AddFrame with rising
 * times, then Finish or Abandon. Other tests look for leftovers in a scratch folder and for the
 * error text. Without TESSERIUM_GIF only the time line test and the one for a missing giflib are
 * compiled.
 */
#include "hosts/headless/gif_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "host/frame.h"
#include "hosts/headless/export_timeline.h"
#include "support/scratch_dir.h"

#ifdef TESSERIUM_GIF
#include <gif_lib.h>
#endif

namespace host {
namespace {

TEST(ExportTimeline, FramesOf33MsAreThirtiesOfASecond)
{
    // Each delay is the difference of two rounded times, so rounding errors do not add up: the
    // frames end at 3, 6, 10, 13, 16 and 20 hundredths, and 30 of them at 100, where a fixed delay
    // of 3 would end at 90.
    uint64_t total = 0;
    std::vector<uint64_t> delays;
    for (uint64_t n = 0; n < 30; ++n) {
        const uint64_t delay = ExportCentis((n + 1) * ShowFrameMicros) - ExportCentis(n * ShowFrameMicros);
        if (n < 6) delays.push_back(delay);
        total += delay;
    }
    EXPECT_EQ(delays, (std::vector<uint64_t>{3, 3, 4, 3, 3, 4}));
    EXPECT_EQ(total, 100u);
    EXPECT_EQ(ExportSlotsBefore(0), 0u);
    EXPECT_EQ(ExportSlotsBefore(1), 1u);
    EXPECT_EQ(ExportSlotsBefore(90 * ShowFrameMicros), 90u);
    EXPECT_EQ(ExportSamplesBefore(30 * ShowFrameMicros, 48'000), 48'000u);
}

#ifdef TESSERIUM_GIF

constexpr uint32_t Black = 0xFF000000u;

std::array<uint32_t, 16> Palette(uint32_t colour1)
{
    std::array<uint32_t, 16> argb{};
    argb.fill(Black);
    argb[1] = colour1;
    argb[2] = 0xFF00FF00u;
    return argb;
}

// Closes the file also after a failed ASSERT. That frees the saved images, so references into gif
// are good only while this object lives.
struct Decoded {
    GifFileType* gif = nullptr;
    ~Decoded()
    {
        int error = 0;
        if (gif) DGifCloseFile(gif, &error);
    }
};

// Decodes the whole file with giflib; empty when it cannot be read.
void Decode(const std::string& path, Decoded& out)
{
    // The result goes out through a parameter because ASSERT needs a function returning void. A
    // failed ASSERT leaves this function only, which is why the caller wraps the call in
    // ASSERT_NO_FATAL_FAILURE.
    int error = 0;
    out.gif = DGifOpenFileName(path.c_str(), &error);
    ASSERT_NE(out.gif, nullptr) << GifErrorString(error);
    ASSERT_EQ(DGifSlurp(out.gif), GIF_OK) << GifErrorString(out.gif->Error);
}

TEST(GifWriter, WritesTheChangedRectangleWithItsDelayAndAPaletteWhereItMoved)
{
    ScratchDir dir;
    const std::string path = dir / "run.gif";
    GifWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(path, error)) << error;
    EXPECT_FALSE(dir.Exists("run.gif"));  // written aside until it is complete
    std::vector<uint8_t> page(FramePixels, 0);
    const uint64_t start = 500'000;
    ASSERT_TRUE(writer.AddFrame(page.data(), Palette(0xFFFF0000u), start, error)) << error;
    // One pixel at (100, 200) and one at (300, 10): page row 10 is picture row 14, page
    // row 200 picture rows 274 and 275.
    page[200 * FrameWidth + 100] = 1;
    page[10 * FrameWidth + 300] = 2;
    ASSERT_TRUE(writer.AddFrame(page.data(), Palette(0xFFFF0000u), start + ShowFrameMicros, error)) << error;
    // Nothing changes.
    ASSERT_TRUE(writer.AddFrame(page.data(), Palette(0xFFFF0000u), start + 2 * ShowFrameMicros, error)) << error;
    // Colour 1 turns blue: only its pixel changes, with a palette of the frame's own.
    ASSERT_TRUE(writer.AddFrame(page.data(), Palette(0xFF0000FFu), start + 3 * ShowFrameMicros, error)) << error;
    // The end is the last frame's own time, so its delay comes from the rule of at least one
    // frame: 13 - 10 = 3 hundredths.
    ASSERT_TRUE(writer.Finish(start + 3 * ShowFrameMicros, error)) << error;
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"run.gif"});

    Decoded decoded;
    ASSERT_NO_FATAL_FAILURE(Decode(path, decoded));
    GifFileType* gif = decoded.gif;
    EXPECT_EQ(gif->SWidth, 640);
    EXPECT_EQ(gif->SHeight, 480);
    ASSERT_EQ(gif->ImageCount, 4);
    struct Expected {
        int left, top, width, height;
        int delay;
        int transparent;
        bool ownPalette;
    };
    // Columns 100 to 300 make the second width 201, rows 14 to 275 its height 262. The third frame
    // changes nothing but must still carry its delay, so it is a single transparent pixel. Index
    // 16 is the first after the 16 colours, so it cannot hide a real one.
    const Expected expected[] = {
        {0, 0, 640, 480, 3, NO_TRANSPARENT_COLOR, false},
        {100, 14, 201, 275 - 14 + 1, 3, 16, false},
        {0, 0, 1, 1, 4, 16, false},
        {100, 274, 1, 2, 3, 16, true},
    };
    for (int i = 0; i < gif->ImageCount; ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i + 1);
        const SavedImage& image = gif->SavedImages[i];
        const Expected& e = expected[i];
        EXPECT_EQ(image.ImageDesc.Left, e.left);
        EXPECT_EQ(image.ImageDesc.Top, e.top);
        EXPECT_EQ(image.ImageDesc.Width, e.width);
        EXPECT_EQ(image.ImageDesc.Height, e.height);
        EXPECT_EQ(image.ImageDesc.ColorMap != nullptr, e.ownPalette);
        GraphicsControlBlock control{};
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        EXPECT_EQ(control.DelayTime, e.delay);
        EXPECT_EQ(control.TransparentColor, e.transparent);
        // The transparent pixels rely on this: the earlier picture has to stay in place to show
        // through them.
        EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
    }
    // The second frame: the new pixels, everything else in its rectangle transparent.
    const SavedImage& second = gif->SavedImages[1];
    // Turns picture coordinates into an index within the rectangle, whose corner is (100, 14):
    // (300, 15) is 1 * 201 + 200 = 401.
    const auto at = [&](int x, int y) { return second.RasterBits[(y - 14) * second.ImageDesc.Width + (x - 100)]; };
    EXPECT_EQ(at(100, 274), 1);
    EXPECT_EQ(at(100, 275), 1);
    EXPECT_EQ(at(300, 14), 2);
    EXPECT_EQ(at(300, 15), 16);
    EXPECT_EQ(at(200, 100), 16);
    const GifColorType blue = gif->SavedImages[3].ImageDesc.ColorMap->Colors[1];
    EXPECT_EQ(blue.Blue, 0xFF);
    EXPECT_EQ(blue.Red, 0);
    EXPECT_EQ(gif->SColorMap->Colors[1].Red, 0xFF);
    // The loop, before the first frame: NETSCAPE2.0 with a count of 0.
    bool loops = false;
    const SavedImage& first = gif->SavedImages[0];
    // giflib keeps the loop count as a block of its own after the application name, hence the look
    // at e + 1 and the bound that keeps it in range.
    for (int e = 0; e + 1 < first.ExtensionBlockCount; ++e) {
        const ExtensionBlock& block = first.ExtensionBlocks[e];
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::string(reinterpret_cast<char*>(block.Bytes), 11) == "NETSCAPE2.0") {
            const ExtensionBlock& count = first.ExtensionBlocks[e + 1];
            loops = count.ByteCount == 3 && count.Bytes[0] == 1 && count.Bytes[1] == 0 && count.Bytes[2] == 0;
        }
    }
    EXPECT_TRUE(loops);
}

TEST(GifWriter, LeavesNothingWhenItFailsOrShowsNoFrame)
{
    ScratchDir dir;
    std::string error;
    {
        // The inner scopes destroy each writer before the folder is listed, so a file left by its
        // destructor would be seen too.
        GifWriter writer;
        ASSERT_TRUE(writer.Open(dir / "none.gif", error));
        EXPECT_TRUE(writer.Finish(1'000'000, error));
    }
    {
        GifWriter writer;
        ASSERT_TRUE(writer.Open(dir / "dropped.gif", error));
        std::vector<uint8_t> page(FramePixels, 3);
        ASSERT_TRUE(writer.AddFrame(page.data(), Palette(Black), 0, error));
        writer.Abandon();
    }
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
    GifWriter writer;
    EXPECT_FALSE(writer.Open(dir / "missing/x.gif", error));
    EXPECT_NE(error.find("cannot write " + (dir / "missing/x.gif")), std::string::npos) << error;
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
}

TEST(GifWriter, AFullDeviceIsAnError)
{
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    GifWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open("/dev/full", error)) << error;
    std::vector<uint8_t> page(FramePixels, 0);
    bool ok = true;
    for (int n = 0; ok && n < 50; ++n) {
        // Every seventh pixel takes the next colour number each time (pixel 7 goes 7, 8, 9), so
        // each frame has changes to write. Buffering may delay the error, so a later frame or
        // Finish may be the one to report it.
        for (size_t p = 0; p < page.size(); p += 7) page[p] = static_cast<uint8_t>((p + n) & 0x0F);
        ok = writer.AddFrame(page.data(), Palette(Black), static_cast<uint64_t>(n) * ShowFrameMicros, error);
    }
    if (ok) ok = writer.Finish(50 * ShowFrameMicros, error);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("cannot write /dev/full"), std::string::npos) << error;
}

#else

TEST(GifWriter, SaysItIsNotBuiltIn)
{
    GifWriter writer;
    std::string error;
    EXPECT_FALSE(GifWriter::BuiltIn());
    EXPECT_FALSE(writer.Open("x.gif", error));
    EXPECT_NE(error.find("built without"), std::string::npos);
}

#endif

}  // namespace
}  // namespace host
