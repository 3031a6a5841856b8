/*
 * Decodes PNG files through libpng and narrows them to the recorder's pictures. ReadPng owns the
 * file, the libpng structures and the buffers, and Decode fills them, so one cleanup path serves
 * success and failure alike. ReadPicture builds on ReadPng and turns down other formats, while
 * Recorded supplies the names that CountRecorded probes.
 */
#include "support/picture_file.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// Reads the open PNG into image. libpng reports a fault by a long jump back to the
// setjmp here, past whatever was running: so everything that holds memory lives outside
// this function (image, rows), and none of it is left half-owned by a jump.
bool Decode(png_structp png, png_infop info, PngPixels form, PngImage& image, std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.bitDepth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    image.paletted = type == PNG_COLOR_TYPE_PALETTE;
    png_colorp palette = nullptr;
    int entries = 0;
    // The palette belongs to libpng and goes with its structures, so the entries are copied out.
    if (png_get_PLTE(png, info, &palette, &entries)) {
        for (int i = 0; i < entries; ++i) {
            image.palette.push_back(PaletteEntry{palette[i].red, palette[i].green, palette[i].blue});
        }
    }
    if (form == PngPixels::Rgb) {
        if (image.paletted) png_set_palette_to_rgb(png);
        if (!(type & PNG_COLOR_MASK_COLOR)) {
            // Grey of 1, 2 or 4 bits is scaled up to 8, so that a 1-bit white becomes 255 and not
            // 1.
            if (image.bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
            png_set_gray_to_rgb(png);
        }
        if (image.bitDepth == 16) png_set_scale_16(png);
        if (type & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
    } else {
        png_set_packing(png);  // samples of 1, 2 or 4 bits, a byte each
    }
    // The conversions chosen above change the row size, so it may be asked for only after this
    // update. image.bitDepth keeps the stored value.
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // A row of 3 pixels as RGB takes 9 bytes, which gives 3 bytes a pixel.
    image.pixelBytes = static_cast<int>(rowBytes / static_cast<size_t>(image.width));
    image.pixels.resize(rowBytes * static_cast<size_t>(image.height));
    rows.resize(static_cast<size_t>(image.height));
    // These pointers reach into image.pixels, which must not be resized from here on.
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = image.pixels.data() + y * rowBytes;
    png_read_image(png, rows.data());
    // Reading on to the end chunk makes a file cut off after its pixels fail too.
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<PngImage> ReadPng(const std::string& path, PngPixels pixels)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    PngImage image;
    std::vector<png_bytep> rows;
    bool read = false;
    // info is null when either structure could not be created, and the cleanup below accepts null
    // for both.
    if (info) {
        png_init_io(png, file);
        read = Decode(png, info, pixels, image, rows);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    if (!read) return std::nullopt;
    return image;
}

// The rectangle must lie within a picture that was read, since At does not check its index.
std::vector<uint8_t> Picture::Region(int left, int top, int right, int bottom) const
{
    std::vector<uint8_t> out;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) out.push_back(At(x, y));
    }
    return out;
}

int Picture::Count(int left, int top, int right, int bottom, const std::function<bool(uint8_t)>& test) const
{
    int n = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) n += test(At(x, y)) ? 1 : 0;
    }
    return n;
}

Picture ReadPicture(const std::string& path)
{
    Picture picture;
    std::optional<PngImage> png = ReadPng(path, PngPixels::AsStored);
    // At relies on one byte a pixel and rows of 640, so anything else leaves the picture empty.
    if (!png || !png->paletted || png->bitDepth != 8 || png->width != 640 || png->height != 350) return picture;
    picture.pixels = std::move(png->pixels);
    picture.palette = std::move(png->palette);
    return picture;
}

std::string Recorded(const std::string& dir, const char* kind, int n)
{
    char name[40];
    std::snprintf(name, sizeof name, "/%s-%06d.png", kind, n);
    return dir + name;
}

// Goes by existence alone, without opening the files; an error while looking counts as missing.
int CountRecorded(const std::string& dir, const char* kind)
{
    int n = 0;
    std::error_code ignored;
    while (std::filesystem::exists(Recorded(dir, kind, n + 1), ignored)) ++n;
    return n;
}
