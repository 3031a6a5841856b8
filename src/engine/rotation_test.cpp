/*
 * Pins the rotation to exact 16-bit results, first with hand-picked points and then by recomputing
 * pseudo-random clouds from the formula with separate arithmetic. Further tests cover what happens
 * to the source, to an empty cloud and to a destination that is too small. The clouds live in
 * TestCloud buffers, so a test can look at raw storage as well as at points. WrapRange is checked
 * on its own at the end.
 */
#include "engine/rotation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/sine_table.h"
#include "engine/test_cloud.h"

namespace {

// Sends a single point through the whole RotateCloud path, so the cases also cover loading and
// storing a block that holds one point.
Point3 Rotated(Point3 p, int16_t a1, int16_t a2, int16_t a3)
{
    TestCloud source(1, {p});
    TestCloud destination(1);
    RotateCloud(*source, *destination, a1, a2, a3);
    EXPECT_EQ(destination->Count(), 1);
    return (*destination)[0];
}

}  // namespace

TEST(RotateCloud, FixedPointResults)
{
    struct Case {
        int16_t a1, a2, a3;
        Point3 in, out;
    };
    // Even a zero angle changes a point, because the cosine entry is 32767 and not 32768: 1000 *
    // 32767 / 65536 floors to 499 and doubles to 998, and the second product takes 998 to 996.
    // Negative values floor away from zero, so -1000 gives -500 and stays -1000. A coordinate that
    // passes through three products, as x does on its way to z at angle2 = 90, ends at 994.
    for (const Case c : {
             Case{0, 0, 0, {1000, 0, 0}, {996, 0, 0}},
             Case{0, 0, 0, {-1000, 0, 0}, {-1000, 0, 0}},  // floor of a negative product
             Case{0, 0, 0, {1001, -999, 0}, {998, -1000, 0}},
             Case{90, 0, 0, {1000, 0, 0}, {0, 996, 0}},
             Case{90, 0, 0, {0, 1000, 0}, {-998, 0, 0}},
             Case{0, 90, 0, {1000, 0, 0}, {0, 0, 994}},
             Case{0, 90, 0, {0, 0, 1000}, {-998, 0, 0}},
             Case{0, 0, 90, {0, 1000, 0}, {0, 0, 996}},
             Case{0, 0, 90, {0, 0, 1000}, {0, -996, 0}},
             Case{30, 45, 60, {1000, 2000, 3000}, {-2216, -638, 2940}},
             Case{45, 0, 0, {32767, 32767, 0}, {0, -19200, 0}},  // y1 = 23168 + 23168 wraps
             // Angles outside 0..359 are read modulo 360.
             Case{450, 0, 0, {1000, 0, 0}, {0, 996, 0}},
             Case{-270, 0, 0, {1000, 0, 0}, {0, 996, 0}},
         }) {
        SCOPED_TRACE(testing::Message() << "angles " << c.a1 << "," << c.a2 << "," << c.a3 << " point " << c.in.x << ","
                                        << c.in.y << "," << c.in.z);
        const Point3 out = Rotated(c.in, c.a1, c.a2, c.a3);
        EXPECT_EQ(out.x, c.out.x);
        EXPECT_EQ(out.y, c.out.y);
        EXPECT_EQ(out.z, c.out.z);
    }
}

TEST(RotateCloud, WritesEveryPointAndLeavesTheSourceAlone)
{
    TestCloud source(4, {{1000, 0, 0}, {0, 1000, 0}, {0, 0, 1000}, {-32768, 32767, -1}});
    // A copy of the raw words, so that a write anywhere in the source's buffer shows up, not just
    // a changed point.
    const std::vector<uint16_t> before = source.Storage();
    TestCloud destination(4);
    RotateCloud(*source, *destination, 90, 0, 0);
    EXPECT_EQ(source.Storage(), before);
    ASSERT_EQ(destination->Count(), 4);
    EXPECT_EQ((*destination)[0], (Point3{0, 996, 0}));
    EXPECT_EQ((*destination)[1], (Point3{-998, 0, 0}));
    // Each product is doubled and wrapping modulo 65536 keeps parity, so an odd coordinate would
    // mean a point was not written by the rotation.
    for (const Point3& p : destination.Points()) {
        EXPECT_EQ(p.x % 2, 0);
        EXPECT_EQ(p.y % 2, 0);
        EXPECT_EQ(p.z % 2, 0);
    }
}

TEST(RotateCloud, EveryPointFollowsTheFormula)
{
    // P(v, s) = 2 * floor(v * s / 65536); sums wrap to 16 bits.
    const auto p = [](int32_t v, int32_t s) { return static_cast<int32_t>(std::floor(v * s / 65536.0)) * 2; };
    const auto wrap = [](int32_t v) { return static_cast<int16_t>(v); };
    constexpr uint16_t Count = 1000;
    TestCloud source(Count);
    source->SetCount(Count);
    uint32_t seed = 12345;
    // A fixed seed makes the points repeatable. The high half of the state is used, which spreads
    // coordinates over the full 16-bit range and makes sums wrap.
    const auto next = [&seed] { return static_cast<int16_t>((seed = seed * 1103515245u + 12345u) >> 16); };
    for (uint16_t i = 0; i < Count; ++i) (*source)[i] = Point3{next(), next(), next()};
    for (const auto [a1, a2, a3] : {std::array<int16_t, 3>{0, 0, 0}, {17, 200, 359}, {90, 180, 270}, {359, 1, 123}}) {
        // A count that is not a multiple of PointBlock::Size ends in a partly filled block, so
        // small and uneven counts are tried beside the full one.
        for (const uint16_t count : {Count, uint16_t{15}, uint16_t{16}, uint16_t{17}, uint16_t{33}}) {
            source->SetCount(count);
            // A new destination for each count keeps results of an earlier, longer run from
            // passing for this one's.
            TestCloud destination(Count);
            RotateCloud(*source, *destination, a1, a2, a3);
            ASSERT_EQ(destination->Count(), count);
            // The angles listed are all within 0..359, so they index the table directly without
            // the modulo step.
            const int32_t s1 = SineTable[a1], c1 = SineTable[a1 + 90], s2 = SineTable[a2], c2 = SineTable[a2 + 90];
            const int32_t s3 = SineTable[a3], c3 = SineTable[a3 + 90];
            for (uint16_t i = 0; i < count; ++i) {
                const Point3 q = (*source)[i];
                const int16_t x1 = wrap(p(q.x, c1) - p(q.y, s1)), y1 = wrap(p(q.x, s1) + p(q.y, c1));
                const int16_t x2 = wrap(p(x1, c2) - p(q.z, s2)), z1 = wrap(p(x1, s2) + p(q.z, c2));
                const Point3 expected{x2, wrap(p(y1, c3) - p(z1, s3)), wrap(p(y1, s3) + p(z1, c3))};
                ASSERT_EQ((*destination)[i], expected) << "angles " << a1 << "," << a2 << "," << a3 << " point " << i;
            }
        }
    }
}

TEST(RotateCloud, EmptySourceTouchesNoPoint)
{
    TestCloud source(4);
    // The destination starts with two points: its count has to drop to 0 while the stored
    // coordinates stay as they were.
    TestCloud destination(4, {{1, 2, 3}, {4, 5, 6}});
    RotateCloud(*source, *destination, 10, 20, 30);
    EXPECT_EQ(destination->Count(), 0);
    EXPECT_EQ((*destination)[0], (Point3{1, 2, 3}));
    EXPECT_EQ((*destination)[1], (Point3{4, 5, 6}));
}

TEST(RotateCloud, SmallerDestinationTakesWhatFits)
{
    TestCloud source(3, {{1000, 0, 0}, {1000, 0, 0}, {1000, 0, 0}});
    TestCloud destination(2);
    RotateCloud(*source, *destination, 0, 0, 0);
    EXPECT_EQ(destination->Count(), 2);
    EXPECT_EQ(destination.Points(), (std::vector<Point3>{{996, 0, 0}, {996, 0, 0}}));
}

TEST(WrapRange, OneCorrection)
{
    struct Case {
        int16_t value, low, high, result;
    };
    // Worked through: 5 in 10..20 gives 21 - 5 = 16, and so does -5; 25 gives 10 + 25 - 20 - 1 =
    // 14. For -32768 the sum 360 + 32768 = 33128 wraps to -32408, which is still outside the
    // range.
    for (const Case c : {Case{360, 0, 359, 0}, Case{362, 0, 359, 2}, Case{-1, 0, 359, 359}, Case{-3, 0, 359, 357},
                         Case{359, 0, 359, 359}, Case{0, 0, 359, 0}, Case{180, 0, 359, 180},
                         // Below a non-zero low the rule uses |value|, not value - low.
                         Case{5, 10, 20, 16}, Case{-5, 10, 20, 16}, Case{25, 10, 20, 14},
                         // 16-bit: |-32768| is -32768.
                         Case{-32768, 0, 359, -32408}}) {
        EXPECT_EQ(WrapRange(c.value, c.low, c.high), c.result)
            << "WrapRange(" << c.value << ", " << c.low << ", " << c.high << ")";
    }
}
