/*
 * Writes small PNG files with libpng's simplified interface and reads them back through ReadPng
 * and ReadPicture. The first test runs one set of colours through several file types and both
 * pixel forms, the second feeds in files that cannot be decoded, and the third covers the
 * recorder's naming, counting and format checks. Each test has its own scratch folder, so the
 * numbered files of one cannot disturb the count in another.
 */
#include "support/picture_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace {

// Writes a width x height PNG of the given format from pixels (colour numbers into
// colormap for a colormap format); true when libpng wrote it.
bool WritePng(const std::string& path, int width, int height, png_uint_32 format, const std::vector<uint8_t>& pixels,
              const std::vector<uint8_t>& colormap = {})
{
    // The simplified interface wants the structure zeroed before its version and format are set.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    // The colormap holds three bytes an entry, so the 9 bytes of a palette of three give 3
    // entries.
    image.colormap_entries = static_cast<png_uint_32>(colormap.size() / 3);
    // The row stride of 0 tells libpng that the rows follow each other without padding.
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0,
                                   colormap.empty() ? nullptr : colormap.data()) != 0;
}

TEST(ReadPng, GivesColourNumbersAsStoredAndRgbFromEveryType)
{
    const ScratchDir dir;
    // Two rows of three pixels: colour numbers 0-2 into a palette of three (two bits a
    // pixel in the file), and as grey and as red, green, blue, alpha the colours those
    // numbers stand for.
    const std::vector<uint8_t> palette = {0, 0, 0, 200, 10, 20, 30, 40, 250};
    const std::vector<uint8_t> numbers = {0, 1, 2, 2, 1, 0};
    const std::vector<uint8_t> rgb = {0, 0, 0, 200, 10, 20, 30, 40, 250, 30, 40, 250, 200, 10, 20, 0, 0, 0};
    std::vector<uint8_t> rgba;
    // Half-transparent pixels show that alpha is dropped and not blended in: the expected colours
    // stay exactly those of rgb.
    for (size_t i = 0; i < rgb.size(); i += 3) rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 128});
    const std::vector<uint8_t> grey = {0, 60, 255, 255, 60, 0};
    std::vector<uint8_t> greyRgb;
    for (const uint8_t g : grey) greyRgb.insert(greyRgb.end(), {g, g, g});

    ASSERT_TRUE(WritePng(dir / "palette.png", 3, 2, PNG_FORMAT_RGB_COLORMAP, numbers, palette));
    ASSERT_TRUE(WritePng(dir / "rgba.png", 3, 2, PNG_FORMAT_RGBA, rgba));
    ASSERT_TRUE(WritePng(dir / "grey.png", 3, 2, PNG_FORMAT_GRAY, grey));

    // bitDepth is the depth in the file and pixelBytes the size after conversion, so the palette
    // file read as RGB expects 2 and 3.
    struct Case {
        const char* file;
        PngPixels pixels;
        bool paletted;
        int bitDepth;
        int pixelBytes;
        std::vector<uint8_t> expected;
    };
    for (const Case& c :
         {Case{"palette.png", PngPixels::AsStored, true, 2, 1, numbers},
          Case{"palette.png", PngPixels::Rgb, true, 2, 3, rgb}, Case{"rgba.png", PngPixels::Rgb, false, 8, 3, rgb},
          Case{"grey.png", PngPixels::AsStored, false, 8, 1, grey},
          Case{"grey.png", PngPixels::Rgb, false, 8, 3, greyRgb}}) {
        SCOPED_TRACE(testing::Message() << c.file << (c.pixels == PngPixels::Rgb ? " as RGB" : " as stored"));
        const std::optional<PngImage> png = ReadPng(dir / c.file, c.pixels);
        ASSERT_TRUE(png.has_value());
        EXPECT_EQ(png->width, 3);
        EXPECT_EQ(png->height, 2);
        EXPECT_EQ(png->bitDepth, c.bitDepth);
        EXPECT_EQ(png->paletted, c.paletted);
        EXPECT_EQ(png->pixelBytes, c.pixelBytes);
        EXPECT_EQ(png->pixels, c.expected);
        // Pixel (1, 1) of a picture 3 wide is number 1 * 3 + 1 = 4, so its first byte is at 4 in
        // one-byte pixels and at 12 in RGB.
        EXPECT_EQ(png->At(1, 1)[0], c.expected[4 * c.pixelBytes]);
        if (c.paletted) {
            // An assertion that ends the test, because the lines below index the palette.
            ASSERT_EQ(png->palette.size(), 3u);
            EXPECT_EQ(png->palette[1].red, 200);
            EXPECT_EQ(png->palette[1].green, 10);
            EXPECT_EQ(png->palette[1].blue, 20);
        } else {
            EXPECT_TRUE(png->palette.empty());
        }
    }
}

TEST(ReadPng, GivesNothingForAMissingOrDamagedFile)
{
    const ScratchDir dir;
    ASSERT_TRUE(WritePng(dir / "whole.png", 3, 2, PNG_FORMAT_GRAY, std::vector<uint8_t>(6, 9)));
    const std::string whole = dir.Read("whole.png");
    dir.Write("cut.png", whole.substr(0, whole.size() / 2));
    dir.Write("text.png", "not a picture");
    // Each file fails at its own stage: the missing one at opening, the text at the PNG signature,
    // and the cut one when its bytes run out during decoding.
    for (const char* file : {"missing.png", "cut.png", "text.png"}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(ReadPng(dir / file, PngPixels::AsStored).has_value());
        EXPECT_FALSE(ReadPng(dir / file, PngPixels::Rgb).has_value());
    }
}

TEST(ReadPicture, TakesOnlyTheRecordersPictures)
{
    const ScratchDir dir;
    std::vector<uint8_t> numbers(640 * 350, 0);
    // The last pixel, index 223999, shows that the whole picture is read and that right and bottom
    // edges are included.
    numbers[349 * 640 + 639] = 15;
    numbers[7 * 640 + 100] = 3;
    // More than 16 entries, so that the file holds a byte a pixel as the recorder's do.
    std::vector<uint8_t> palette;
    for (int c = 0; c < 64; ++c) {
        // Red rises with the colour number from 0 to 255 while blue falls, so a palette read in
        // the wrong order or channel shows up in Grey.
        palette.insert(palette.end(), {static_cast<uint8_t>(Expanded(c)), 0, static_cast<uint8_t>(Expanded(63 - c))});
    }
    ASSERT_TRUE(WritePng(Recorded(dir.Path(), "frame", 1), 640, 350, PNG_FORMAT_RGB_COLORMAP, numbers, palette));
    ASSERT_TRUE(WritePng(Recorded(dir.Path(), "frame", 2), 640, 350, PNG_FORMAT_GRAY, numbers));
    ASSERT_TRUE(WritePng(Recorded(dir.Path(), "frame", 3), 320, 350, PNG_FORMAT_RGB_COLORMAP,
                         std::vector<uint8_t>(320 * 350, 0), palette));
    // Number 4 is left out on purpose, so that frame 5 lies beyond the gap. Frames 2 and 3 count
    // although ReadPicture rejects them.
    ASSERT_TRUE(WritePng(Recorded(dir.Path(), "frame", 5), 640, 350, PNG_FORMAT_RGB_COLORMAP, numbers, palette));
    EXPECT_EQ(Recorded(dir.Path(), "frame", 1), dir.Path() + "/frame-000001.png");
    EXPECT_EQ(CountRecorded(dir.Path(), "frame"), 3);  // up to the first one missing
    EXPECT_EQ(CountRecorded(dir.Path(), "snapshot"), 0);

    const Picture picture = ReadPicture(Recorded(dir.Path(), "frame", 1));
    ASSERT_FALSE(picture.Empty());
    EXPECT_EQ(picture.pixels, numbers);
    EXPECT_EQ(picture.At(639, 349), 15);
    // Level 15 expands to (15 << 2) | (15 >> 4) = 60.
    EXPECT_EQ(picture.Grey(15), Expanded(15));
    EXPECT_EQ(picture.Grey(64), -1);
    EXPECT_EQ(picture.Region(99, 7, 101, 7), (std::vector<uint8_t>{0, 3, 0}));
    // Only the 3 at (100, 7) and the 15 in the last corner differ from 0; leaving out column 639
    // below loses the corner.
    EXPECT_EQ(picture.Count(0, 0, 639, 349, [](uint8_t c) { return c != 0; }), 2);
    EXPECT_EQ(picture.Count(0, 0, 638, 349, [](uint8_t c) { return c != 0; }), 1);  // right edge inclusive

    EXPECT_TRUE(ReadPicture(Recorded(dir.Path(), "frame", 2)).Empty()) << "grey, not colour numbers";
    EXPECT_TRUE(ReadPicture(Recorded(dir.Path(), "frame", 3)).Empty()) << "not 640 wide";
    EXPECT_TRUE(ReadPicture(Recorded(dir.Path(), "frame", 4)).Empty()) << "missing";
}

}  // namespace
