// A recorded frame or snapshot read back: the colour number of every pixel of the
// 640x350 picture and the 16 palette entries, for tests that judge what the user saw.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct Picture {
    std::vector<uint8_t> pixels;  // 640 x 350 colour numbers, row by row; empty when unreadable
    std::vector<png_color> palette;

    bool Empty() const { return pixels.size() != 640u * 350u; }
    uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * 640 + x]; }
    // The 8-bit grey that colour c shows, from its red channel.
    int Grey(int c) const { return palette.size() > static_cast<size_t>(c) ? palette[c].red : -1; }

    // The pixels of a rectangle, row by row (right and bottom inclusive).
    std::vector<uint8_t> Region(int left, int top, int right, int bottom) const
    {
        std::vector<uint8_t> out;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) out.push_back(At(x, y));
        }
        return out;
    }
    // How many pixels of a rectangle pass the test.
    int Count(int left, int top, int right, int bottom, const std::function<bool(uint8_t)>& test) const
    {
        int n = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) n += test(At(x, y)) ? 1 : 0;
        }
        return n;
    }
};

// The recording format's 6-bit level v as the PNG palette holds it.
inline int Expanded(int v) { return (v << 2) | (v >> 4); }

inline Picture ReadPicture(const std::string& path)
{
    Picture picture;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return picture;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        const png_uint_32 width = png_get_image_width(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        png_colorp palette = nullptr;
        int entries = 0;
        if (png_get_PLTE(png, info, &palette, &entries)) picture.palette.assign(palette, palette + entries);
        picture.pixels.resize(static_cast<size_t>(width) * height);
        std::vector<png_bytep> rows(height);
        for (png_uint_32 y = 0; y < height; ++y) rows[y] = picture.pixels.data() + static_cast<size_t>(y) * width;
        png_read_image(png, rows.data());
    } else {
        picture = Picture{};
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return picture;
}

// DIR/frame-NNNNNN.png or DIR/snapshot-NNNNNN.png.
inline std::string Recorded(const std::string& dir, const char* kind, int n)
{
    char name[40];
    std::snprintf(name, sizeof name, "/%s-%06d.png", kind, n);
    return dir + name;
}
