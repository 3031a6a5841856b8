#include "hosts/common/columns_across.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "host/frame.h"

namespace host {
namespace {

// Taps for a picture width columns wide: column o reads source pixel o * 640 / width,
// alone or blended with its right neighbour by a weight at random.
std::vector<ScaleTap> TapsFor(int width, std::mt19937& random)
{
    std::vector<ScaleTap> taps(static_cast<size_t>(width));
    for (int o = 0; o < width; ++o) {
        const auto first = static_cast<uint16_t>(std::min(o * FrameWidth / width, FrameWidth - 2));
        const auto weight = static_cast<uint16_t>(random() % 3 == 0 ? 0 : 1 + random() % 255);
        taps[static_cast<size_t>(o)] = ScaleTap{first, weight};
    }
    return taps;
}

// Sixteen columns at a time give what one at a time gives, for pictures wider and
// narrower than the page (whose blocks read too far apart for the vector path), for ranges
// that start and end anywhere, and only inside the range asked for.
TEST(ColumnsAcross, EqualsOneColumnAtATime)
{
    std::mt19937 random(11);
    std::array<uint32_t, 16> palette{};
    for (uint32_t& colour : palette) colour = 0xFF000000u | (random() & 0xFFFFFFu);
    std::vector<uint8_t> row(FrameWidth);
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i % 5 == 0 ? random() : random() % 3);
    for (const int width : {640, 800, 1023, 1280, 1440, 1920, 2560, 320}) {
        ColumnsAcross across;
        across.Plan(TapsFor(width, random), FrameWidth);
        for (int trial = 0; trial < 40; ++trial) {
            int first = static_cast<int>(random() % static_cast<uint32_t>(width));
            int last = static_cast<int>(random() % static_cast<uint32_t>(width));
            if (trial == 0) std::tie(first, last) = std::pair{0, width - 1};
            if (first > last) std::swap(first, last);
            SCOPED_TRACE(testing::Message() << width << " wide, columns " << first << ".." << last);
            std::vector<uint32_t> fast(static_cast<size_t>(width), 0x12345678u);
            std::vector<uint32_t> slow(static_cast<size_t>(width), 0x12345678u);
            across.Scale(row.data(), palette, first, last, fast.data());
            across.ScaleOneByOne(row.data(), palette, first, last, slow.data());
            EXPECT_EQ(fast, slow);
        }
    }
}

}  // namespace
}  // namespace host
