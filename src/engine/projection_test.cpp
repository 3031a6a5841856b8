/*
 * The fast projection is checked here against plain integer division. First the division helpers
 * are compared with the / operator, then the block and single-point forms of Project with
 * Reference, on random points and on every depth at chosen distances. Since a block yields only
 * its drawn points, the tests walk the input in order and advance through the output only when
 * Reference draws a point, which checks order and count as well as values.
 */
#include "engine/projection.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The projection written out with integer division, as a reference.
bool Reference(int16_t centreX, int16_t centreY, uint16_t distance, uint8_t baseColour, bool shade, bool bigPixels,
               const Point3& p, pc::PointWrite& out)
{
    // p.z is promoted to int before the addition, so u covers 0..65535 without overflow.
    const uint32_t u = static_cast<uint16_t>(p.z + 32768);
    const bool near = u < 30000;
    // The sum is 32 bits wide, so a large distance does not wrap into a valid divisor: 65535 + 163
    // stays 65698 and is refused.
    const uint32_t d = distance + u / 400;
    if (d == 0 || d >= 32768) return false;
    // The casts keep the division signed; with an unsigned d, a negative coordinate would be
    // converted to a huge positive number.
    const int32_t sx = centreX - p.x / static_cast<int32_t>(d);
    const int32_t sy = centreY - p.y / static_cast<int32_t>(d + d / 3);
    // This must come before the offset and mask, whose / 8 and % 8 match the shift and bit mask of
    // Projection only for a non-negative sx.
    if (sx < 0 || sx > (near ? 638 : 639) || sy < 0 || sy > (bigPixels ? 348 : 349)) return false;
    out.offset = static_cast<uint16_t>(sy * 80 + sx / 8);
    out.colour = shade ? static_cast<uint8_t>(baseColour - u / 9362) : 15;
    // In column 7, C0h shifts down to 01h: the second pixel drops out of this byte and is reported
    // by spills instead.
    out.mask = static_cast<uint8_t>((near ? 0xC0 : 0x80) >> (sx % 8));
    out.spills = near && sx % 8 == 7;
    return true;
}

}  // namespace

TEST(ProjectionDivisions, ExactOverTheirWholeRanges)
{
    for (int32_t u = 0; u <= 65535; ++u) {
        ASSERT_EQ(projection::DepthStep(u), u / 400) << u;
        ASSERT_EQ(projection::DepthClass(u), u / 9362) << u;
    }
    // The largest result, 32767 + 10922 = 43689, still fits in 16 bits, and is the largest divisor
    // the projection uses.
    for (int32_t d = 0; d <= 32767; ++d) ASSERT_EQ(projection::WithThird(d), d + d / 3) << d;

    // Every numerator by divisors near the small ones, the powers of two and the ends; and
    // numerators near the ends by every divisor the projection uses.
    std::vector<int32_t> divisors;
    for (int32_t d = 1; d <= 300; ++d) divisors.push_back(d);
    // The last power is 65536, where the bound on d leaves only 65534 and 65535.
    for (int32_t power = 512; power <= 65536; power *= 2) {
        for (int32_t d = power - 2; d <= power + 2 && d < 65536; ++d) divisors.push_back(d);
    }
    // Several of these come from distance 8140: the largest D is 8140 + 163 = 8303, and 8140 +
    // 2713 = 10853 is the vertical divisor at step 0.
    for (int32_t d : {1000, 8140, 8303, 10853, 12345, 24576, 43689, 43690, 65535}) divisors.push_back(d);
    for (const int32_t d : divisors) {
        for (int32_t v = -32768; v <= 32768; ++v) ASSERT_EQ(projection::Quotient(v, d), v / d) << v << " / " << d;
    }
    for (int32_t d = 1; d <= 43689; ++d) {
        // Numerators around multiples of d are where a rounding error would show. For d = 242, 241
        // must give 0, 242 must give 1 and 483 must still give 1.
        for (const int32_t v : {-32768, -32767, -32766, -d, -d + 1, d - 1, d, 2 * d - 1, 32766, 32767, 32768}) {
            // For large d some of these leave the range Quotient is defined for, such as 2 * d - 1
            // at d = 20000.
            if (v < -32768 || v > 32768) continue;
            ASSERT_EQ(projection::Quotient(v, d), v / d) << v << " / " << d;
        }
    }
}

TEST(Projection, BlocksAndSinglePointsFollowTheFormula)
{
    struct Case {
        int16_t centreX, centreY;
        uint16_t distance;
        uint8_t baseColour;
        bool shade, bigPixels;
    };
    std::mt19937 random(5);
    // The distances cover every kind of depth range. Distance 0 loses the depths with u below 400,
    // 32700 allows steps up to 67 (u up to 27199), 32767 allows only step 0, and 32768 and above
    // draw nothing.
    for (const Case c :
         {Case{320, 175, 161, 14, true, false}, Case{320, 175, 8140, 14, true, true},
          Case{320, 175, 161, 18, false, false}, Case{0, 0, 0, 14, true, false}, Case{600, 340, 1, 200, true, true},
          Case{320, 175, 32700, 14, true, false}, Case{320, 175, 32767, 14, true, false},
          Case{320, 175, 32768, 14, true, false}, Case{-20, 400, 65535, 14, true, false}}) {
        SCOPED_TRACE(testing::Message() << "centre " << c.centreX << "," << c.centreY << " distance " << c.distance);
        const Projection view(c.centreX, c.centreY, c.distance, c.baseColour, c.shade, c.bigPixels);
        for (int round = 0; round < 200; ++round) {
            PointBlock block;
            std::vector<Point3> points(PointBlock::Size);
            for (Point3& p : points) {
                // Half of them small, so that they land on the page at small distances too.
                const int16_t range = round % 2 ? 32767 : 400;
                // The remainder lies in 0..2 * range, so subtracting range centres it: 0..800
                // becomes -400..400. Depth is drawn separately over all 16-bit values.
                const auto coordinate = [&] {
                    return static_cast<int16_t>(static_cast<int32_t>(random() % (2u * range + 1)) - range);
                };
                p = Point3{coordinate(), coordinate(), static_cast<int16_t>(random())};
            }
            // The count runs through 1..16, so short blocks are tested too; their filler lanes
            // repeat the first point and must not appear in the output.
            const int count = 1 + round % PointBlock::Size;
            block.Load(points.data(), count);
            pc::PointWrite written[PointBlock::Size];
            const int n = view.Project(block, written);
            int expected = 0;
            for (int i = 0; i < count; ++i) {
                pc::PointWrite want;
                ProjectedPoint single;
                const bool drawn =
                    Reference(c.centreX, c.centreY, c.distance, c.baseColour, c.shade, c.bigPixels, points[i], want);
                // The single-point form is compared before undrawn points are skipped, so its
                // refusals are checked as well.
                ASSERT_EQ(view.Project(points[i], single), drawn) << "point " << i;
                if (!drawn) continue;
                EXPECT_EQ(single.offset, want.offset);
                EXPECT_EQ(single.colour, want.colour);
                EXPECT_EQ(single.mask, want.mask);
                EXPECT_EQ(single.spills, want.spills);
                // Stops before reading an entry that Project did not report as written.
                ASSERT_LT(expected, n);
                const pc::PointWrite& got = written[expected++];
                EXPECT_EQ(got.offset, want.offset) << "point " << i;
                EXPECT_EQ(got.colour, want.colour) << "point " << i;
                EXPECT_EQ(got.mask, want.mask) << "point " << i;
                EXPECT_EQ(got.spills, want.spills) << "point " << i;
            }
            // Catches extra entries after the expected ones.
            EXPECT_EQ(n, expected);
            // EXPECT failures do not leave the test, so this ends it after the first bad round.
            if (HasFailure()) return;
        }
    }
}

// The block projection keeps z inside the depths that give a valid D; every z at the
// distances where either end of that range moves, each at the centre of the page (so
// that only the depth decides) and off it.
TEST(Projection, BlocksDrawEveryDepthWithAValidDivisorAndNoOther)
{
    // 32604 is the last distance at which every depth is valid, as 32604 + 163 = 32767. At 32605
    // the top step is lost and u ends at 65199; at 32766 only steps 0 and 1 remain.
    for (const uint16_t distance : {0, 1, 2, 161, 32603, 32604, 32605, 32766, 32767, 32768, 65535}) {
        SCOPED_TRACE(testing::Message() << "distance " << distance);
        const Projection view(320, 175, distance, 14, true, false);
        for (const int16_t x : {0, 3000}) {
            // The 32-bit counter can step past 32767 and end the loop. The last block starts at
            // 32752, so 4096 full blocks cover each z once.
            for (int32_t first = -32768; first <= 32767; first += PointBlock::Size) {
                std::vector<Point3> points;
                for (int k = 0; k < PointBlock::Size; ++k) {
                    points.push_back(Point3{x, static_cast<int16_t>(-x), static_cast<int16_t>(first + k)});
                }
                PointBlock block;
                block.Load(points.data(), PointBlock::Size);
                pc::PointWrite written[PointBlock::Size];
                const int n = view.Project(block, written);
                int expected = 0;
                for (const Point3& p : points) {
                    pc::PointWrite want;
                    if (!Reference(320, 175, distance, 14, true, false, p, want)) continue;
                    ASSERT_LT(expected, n) << "z " << p.z;
                    const pc::PointWrite& got = written[expected++];
                    ASSERT_EQ(got.offset, want.offset) << "z " << p.z;
                    ASSERT_EQ(got.colour, want.colour) << "z " << p.z;
                    ASSERT_EQ(got.mask, want.mask) << "z " << p.z;
                    ASSERT_EQ(got.spills, want.spills) << "z " << p.z;
                }
                // With the checks above, this shows that no depth outside the valid range was
                // drawn.
                ASSERT_EQ(n, expected) << "block from z " << first;
            }
        }
    }
}
