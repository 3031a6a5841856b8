// Pictures read back from PNG files, for tests that judge what a run showed: the
// recorder's frames and snapshots (8-bit colour numbers into a palette of 16) and
// screenshots of any kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A palette entry as the file holds it, 8 bits a channel.
struct PaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// What ReadPng gives as the pixels.
enum class PngPixels : uint8_t {
    AsStored,  // each sample unchanged, a byte apiece (two at 16 bits): colour numbers in a palette image
    Rgb,       // red, green and blue, 8 bits each, whatever the file's type; alpha is dropped
};

// A PNG file read whole.
struct PngImage {
    int width = 0;
    int height = 0;
    int bitDepth = 0;                   // bits a sample, as stored
    bool paletted = false;              // the samples are colour numbers into `palette`
    std::vector<PaletteEntry> palette;  // the file's palette; empty without one
    int pixelBytes = 0;                 // bytes a pixel in `pixels`
    std::vector<uint8_t> pixels;        // row by row, pixelBytes apiece

    const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * pixelBytes]; }
};

// The file at path, or nothing when it cannot be opened or is not a sound PNG.
std::optional<PngImage> ReadPng(const std::string& path, PngPixels pixels);

// A recorded frame or snapshot: the colour number of every pixel of the 640x350 picture
// and the 16 palette entries.
struct Picture {
    std::vector<uint8_t> pixels;  // 640 x 350 colour numbers, row by row; empty when unreadable
    std::vector<PaletteEntry> palette;

    bool Empty() const { return pixels.size() != 640u * 350u; }
    uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * 640 + x]; }
    // The 8-bit grey that colour c shows, from its red channel; -1 past the palette.
    int Grey(int c) const { return palette.size() > static_cast<size_t>(c) ? palette[c].red : -1; }

    // The pixels of a rectangle, row by row (right and bottom inclusive).
    std::vector<uint8_t> Region(int left, int top, int right, int bottom) const;
    // How many pixels of a rectangle (right and bottom inclusive) pass the test.
    int Count(int left, int top, int right, int bottom, const std::function<bool(uint8_t)>& test) const;
};

// The recorded picture at path; empty unless it is an 8-bit palette image of 640x350.
Picture ReadPicture(const std::string& path);

// The recording format's 6-bit level v as the PNG palette holds it.
inline int Expanded(int v) { return (v << 2) | (v >> 4); }

// The recorder's file of a kind ("frame" or "snapshot") and number: DIR/frame-NNNNNN.png.
std::string Recorded(const std::string& dir, const char* kind, int n);
// How many of a kind the recorder wrote into dir: the files numbered from 1 up to the
// first one missing.
int CountRecorded(const std::string& dir, const char* kind);
