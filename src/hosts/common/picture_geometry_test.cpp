/*
 * Pins the integer arithmetic that places and scales the page, by exact values and by properties
 * checked at each output pixel. The bars are tested against the rectangle FitPicture returns, and
 * CentreSource against the taps of ScaleTaps, so a rounding change in one of a pair can show as a
 * disagreement with the other. No state passes between tests.
 */
#include "hosts/common/picture_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/frame.h"

namespace host {
namespace {

// At 1366x768 the height limits, since 1366 * 3 >= 768 * 4: the width is (768 * 4 + 1) / 3 = 1024,
// and the 342 columns left over split into 171 a side.
TEST(FitPicture, LargestCentredFourByThree)
{
    struct Case {
        int width, height;
        PictureRect expected;
    };
    for (const Case c : {
             Case{1280, 960, {0, 0, 1280, 960}},
             Case{640, 480, {0, 0, 640, 480}},
             Case{1280, 1024, {0, 32, 1280, 960}},    // bars above and below
             Case{1920, 1080, {240, 0, 1440, 1080}},  // bars beside
             Case{800, 700, {0, 50, 800, 600}},
             Case{1366, 768, {171, 0, 1024, 768}},
             Case{0, 0, {0, 0, 0, 0}},
             Case{-5, 10, {0, 0, 0, 0}},
         }) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(FitPicture(c.width, c.height), c.expected);
    }
}

TEST(PictureBars, CoverTheOutputOutsideThePictureExactly)
{
    for (const auto& [width, height] : {std::pair{1280, 1024}, {1920, 1080}, {640, 480}, {801, 603}, {3, 100}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        const PictureRect picture = FitPicture(width, height);
        std::vector<int> cover(static_cast<size_t>(width * height), 0);
        const auto paint = [&](const PictureRect& r) {
            for (int y = r.y; y < r.y + r.height; ++y)
                for (int x = r.x; x < r.x + r.width; ++x) ++cover[static_cast<size_t>(y * width + x)];
        };
        paint(picture);
        for (const PictureRect& bar : PictureBars(width, height, picture)) paint(bar);
        // A gap leaves a 0 and an overlap a 2, and either lowers the count of ones. Empty bars
        // paint nothing.
        EXPECT_EQ(std::count(cover.begin(), cover.end(), 1), width * height) << "every pixel once";
    }
}

TEST(Bounding, HoldsBothAndIgnoresAnEmptyOne)
{
    EXPECT_EQ(Bounding({10, 20, 5, 5}, {0, 30, 2, 10}), (PictureRect{0, 20, 15, 20}));
    EXPECT_EQ(Bounding({}, {3, 4, 5, 6}), (PictureRect{3, 4, 5, 6}));
    // Zero width alone makes a rectangle empty, whatever its position and height.
    EXPECT_EQ(Bounding({3, 4, 5, 6}, {9, 9, 0, 7}), (PictureRect{3, 4, 5, 6}));
}

TEST(IntegerFactor, SmallestMultipleAtLeastTheTarget)
{
    EXPECT_EQ(IntegerFactor(350, 960), 3);
    EXPECT_EQ(IntegerFactor(640, 1280), 2);
    EXPECT_EQ(IntegerFactor(350, 480), 2);
    EXPECT_EQ(IntegerFactor(640, 640), 1);
    EXPECT_EQ(IntegerFactor(640, 320), 1);  // shrinking is linear from the page itself
    // The axes round up separately: 1440 / 640 to 3, 1080 / 350 to 4.
    const PageMultiple multiple = WholeMultipleOfPage(1440, 1080);
    EXPECT_EQ(multiple.width, 1920);
    EXPECT_EQ(multiple.height, 1400);
}

TEST(CentreSource, RepeatsEveryPageRowOnceOrTwiceIn480Rows)
{
    std::vector<int> repeats(FrameHeight, 0);
    int previous = 0;
    for (int row = 0; row < 480; ++row) {
        const int source = CentreSource(row, FrameHeight, 480);
        // One output row advances 350 / 480 of a source row, less than one, so no source row may
        // be skipped.
        ASSERT_GE(source, previous);
        ASSERT_LE(source, previous + 1);
        ++repeats[static_cast<size_t>(source)];
        previous = source;
    }
    EXPECT_EQ(CentreSource(0, FrameHeight, 480), 0);
    EXPECT_EQ(CentreSource(479, FrameHeight, 480), 349);
    // 130 rows shown twice and 220 shown once make up the 480.
    EXPECT_EQ(std::count(repeats.begin(), repeats.end(), 1), 350 - 130);
    EXPECT_EQ(std::count(repeats.begin(), repeats.end(), 2), 130);
    EXPECT_EQ(CentreSource(0, FrameHeight, 350), 0);
    EXPECT_EQ(CentreSource(349, FrameHeight, 350), 349);
}

// The pixel under an output pixel's centre is one of the two that the crisp scale blends.
TEST(CentreSource, IsOneOfTheCrispScalesTwoTaps)
{
    for (const int size : {240, 350, 480, 700, 960, 1080}) {
        const std::vector<ScaleTap> taps = ScaleTaps(FrameHeight, size);
        for (int o = 0; o < size; ++o) {
            const ScaleTap tap = taps[static_cast<size_t>(o)];
            const int centre = CentreSource(o, FrameHeight, size);
            // With weight 0 only the first source is read, so the centre must equal it. Row 1 of
            // 480 has first 0 and a nonzero weight, and its centre is 3 * 350 / 960 = 1, the
            // second tap.
            EXPECT_TRUE(centre == tap.first || (tap.weight != 0 && centre == tap.first + 1))
                << "row " << o << " of " << size;
        }
    }
}

}  // namespace
}  // namespace host
