// The DAC: 256 entries of 6-bit red, green and blue, written through an index that
// advances after every third data byte; and the mode's colour-number-to-entry map.
#pragma once

#include <array>
#include <cstdint>

#include "host/frame.h"

namespace pc {

class IoBus;

class Dac {
public:
    // Claims 3C7h-3C9h; entries 0..63 hold the standard palette.
    explicit Dac(IoBus& bus);

    void WriteIndex(uint8_t index)
    {
        writeIndex_ = index;
        writeComponent_ = 0;
    }
    void ReadIndex(uint8_t index)
    {
        readIndex_ = index;
        readComponent_ = 0;
    }
    void WriteData(uint8_t value)
    {
        uint8_t* entry = &entries_[writeIndex_].red;
        entry[writeComponent_] = value & 0x3F;
        ++dataWrites_;
        if (++writeComponent_ == 3) {
            writeComponent_ = 0;
            ++writeIndex_;
        }
    }
    uint8_t ReadData()
    {
        const uint8_t* entry = &entries_[readIndex_].red;
        const uint8_t value = entry[readComponent_];
        if (++readComponent_ == 3) {
            readComponent_ = 0;
            ++readIndex_;
        }
        return value;
    }

    const host::Rgb6& Entry(uint8_t index) const { return entries_[index]; }
    void SetEntry(uint8_t index, host::Rgb6 rgb) { entries_[index] = rgb; }
    uint8_t WriteIndexValue() const { return writeIndex_; }
    // Data bytes written through 3C9h since power-on: each may change the picture.
    uint32_t DataWrites() const { return dataWrites_; }

    // The DAC entry that colour number c (0..15) shows.
    uint8_t ColourEntry(uint8_t c) const { return colourMap_[c & 0x0F]; }
    void SetColourMap(const std::array<uint8_t, 16>& map) { colourMap_ = map; }

    // The 16 colours as shown now.
    std::array<host::Rgb6, 16> Palette() const
    {
        std::array<host::Rgb6, 16> shown{};
        for (int c = 0; c < 16; ++c) shown[c] = entries_[colourMap_[c]];
        return shown;
    }

    // The standard 64-colour palette in entries 0..63: entry e has red 42*b2 + 21*b5,
    // green 42*b1 + 21*b4, blue 42*b0 + 21*b3, bk being bit k of e.
    void LoadStandardPalette();

private:
    std::array<host::Rgb6, 256> entries_{};
    std::array<uint8_t, 16> colourMap_{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    uint8_t writeIndex_ = 0;
    uint8_t writeComponent_ = 0;
    uint8_t readIndex_ = 0;
    uint8_t readComponent_ = 0;
    uint32_t dataWrites_ = 0;
};

}  // namespace pc
