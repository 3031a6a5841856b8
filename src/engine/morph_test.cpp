/*
 * Checks the morph's arithmetic, its pairing of points and its shuffle against simple models and
 * hand-worked results. ReferenceStep recomputes one coordinate by plain division, to be compared
 * with the block-wise MorphStep, while P, Permutation and IsOneCycle label points by index and
 * follow where a shuffle put them. Tests that shuffle need a TestMachine first, because
 * ShuffleCloud seeds the generator from that machine's clock.
 */
#include "engine/morph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "config/settings.h"
#include "engine/random.h"
#include "engine/test_cloud.h"
#include "fixture/test_machine.h"

namespace {

// One coordinate's step as the morph defines it, literally, in 16-bit arithmetic.
int16_t ReferenceStep(int16_t c, int16_t g, int framesLeft)
{
    if (c == g) return c;
    // The difference wraps to 16 bits: 30000 - (-30000) = 60000 becomes -5536. With framesLeft 2
    // the step is then 5536 / 2 = 2768, and 30000 moves to 27232. The sign still comes from
    // comparing c and g themselves, not from the wrapped difference.
    const auto difference = static_cast<int16_t>(c - g);
    // The argument is promoted to int, so abs(-32768) is 32768 without overflow, and the cast
    // turns it back into -32768.
    const auto m = static_cast<int16_t>(std::abs(difference));
    const auto s = c > g ? m : static_cast<int16_t>(-m);
    return static_cast<int16_t>(c - s / framesLeft);
}

// The three coordinates differ, so a mix-up of axes shows. With v a multiple of 10, x / 10 gives
// back the index.
Point3 P(int16_t v) { return {v, static_cast<int16_t>(v + 1), static_cast<int16_t>(v + 2)}; }

// The index each point moved to, for a cloud whose point i was P(10 * i).
std::vector<int> Permutation(const std::vector<Point3>& points)
{
    // Entry k is the starting index of the point now at place k: P(70) at place 0 gives 7. A
    // permutation and its inverse have cycles of the same lengths, so the direction makes no
    // difference to IsOneCycle.
    std::vector<int> moved;
    for (const Point3& p : points) moved.push_back(p.x / 10);
    return moved;
}

// Walks from index 0 until it comes back, and accepts only a walk that took in every index: {1, 2,
// 0} takes three steps and passes, {1, 0, 2} is back after two and fails. The bound on length ends
// a walk that never returns to 0. The permutation must have at least one entry, since index 0 is
// read at once.
bool IsOneCycle(const std::vector<int>& permutation)
{
    size_t length = 0;
    int i = 0;
    do {
        i = permutation[i];
        ++length;
    } while (i != 0 && length <= permutation.size());
    return length == permutation.size();
}

}  // namespace

TEST(MorphStep, StepsACoordinateTowardItsTarget)
{
    struct Case {
        uint16_t framesLeft;
        int16_t c, g, result;
    };
    // Differences below framesLeft stay put, as 10 / 30 is 0. The pair 32767 and -32768 also
    // stays: its difference of 65535 wraps to -1, and 1 / 2 truncates to 0.
    for (const Case k :
         {Case{4, 100, 0, 75}, Case{3, 75, 0, 50}, Case{4, -100, 0, -75}, Case{30, 10, 0, 10}, Case{30, 0, 10, 0},
          Case{2, 7, 7, 7}, Case{2, 30000, -30000, 27232}, Case{2, -30000, 30000, -27232},
          Case{2, 30000, -2768, -19152},  // difference -32768: step -16384
          Case{2, -2768, 30000, 13616}, Case{2, 32767, -32768, 32767}, Case{65535, -32768, 32767, -32768},
          Case{3, -32768, 0, -21846}}) {
        SCOPED_TRACE(testing::Message() << "framesLeft " << k.framesLeft << " c " << k.c << " g " << k.g);
        // Only one axis is moved at a time; the other two already equal their goals and must not
        // change.
        for (int axis = 0; axis < 3; ++axis) {
            Point3 start{1, 2, 3}, goal{1, 2, 3}, expected{1, 2, 3};
            int16_t Point3::*member = axis == 0 ? &Point3::x : axis == 1 ? &Point3::y : &Point3::z;
            start.*member = k.c;
            goal.*member = k.g;
            expected.*member = k.result;
            TestCloud current(1, {start});
            TestCloud target(1, {goal});
            MorphStep(*current, *target, k.framesLeft);
            EXPECT_EQ((*current)[0], expected) << "axis " << axis;
        }
    }
}

TEST(MorphStep, AgreesWithSixteenBitDivisionEverywhere)
{
    // Values around zero and at both ends of the range, where wrapping and truncation change the
    // result. Pairing each with each gives 169 points; the random ones bring the total to 2169,
    // which is no multiple of the 32-point block, so the last block is a partial one.
    const int16_t edges[] = {-32768, -32767, -30000, -2768, -101, -1, 0, 1, 99, 2768, 30000, 32766, 32767};
    // A fixed seed gives the same points on every run.
    SeedRandom(2024);
    std::vector<Point3> starts, goals;
    for (int16_t c : edges) {
        for (int16_t g : edges) {
            starts.push_back({c, c, c});
            goals.push_back({g, static_cast<int16_t>(g ^ 0x5555), static_cast<int16_t>(Random(65535))});
        }
    }
    for (int i = 0; i < 2000; ++i) {
        // Random(65535) stays below 65535, so the first two terms reach only 32766; adding
        // Random(2) brings 32767 within reach.
        const auto r = [] { return static_cast<int16_t>(Random(65535) - 32768 + Random(2)); };
        starts.push_back({r(), r(), r()});
        goals.push_back({r(), r(), r()});
    }
    const auto count = static_cast<uint16_t>(starts.size());
    // These counts drive both copying paths of the step loop. With 7 or 32 targets, each block is
    // gathered in runs that restart at the first target. With 33 or 45, a block starting at target
    // 0 is copied whole, and later ones wrap partway through.
    for (const uint16_t targetCount : {count, uint16_t{7}, uint16_t{32}, uint16_t{33}, uint16_t{45}}) {
        for (const uint16_t framesLeft : {2, 3, 4, 5, 7, 10, 29, 30, 34, 100, 999, 32767, 32768, 65535}) {
            TestCloud current(count), target(count);
            current->SetCount(count);
            target->SetCount(targetCount);
            std::copy(starts.begin(), starts.end(), current->Points());
            std::copy(goals.begin(), goals.begin() + targetCount, target->Points());
            MorphStep(*current, *target, framesLeft);
            for (uint16_t i = 0; i < count; ++i) {
                const Point3& g = goals[i % targetCount];
                const Point3 expected{ReferenceStep(starts[i].x, g.x, framesLeft),
                                      ReferenceStep(starts[i].y, g.y, framesLeft),
                                      ReferenceStep(starts[i].z, g.z, framesLeft)};
                ASSERT_EQ((*current)[i], expected)
                    << "targetCount " << targetCount << " framesLeft " << framesLeft << " point " << i;
            }
        }
    }
}

TEST(MorphStep, LastFrameLandsExactly)
{
    TestCloud current(3, {{30000, -32768, 10}, {-30000, 32767, 0}, {5, 5, 5}});
    TestCloud target(3, {{-30000, 32767, -10}, {30000, -2768, 1}, {5, 5, 5}});
    // Truncated quotients and wrapped differences keep the earlier steps from being exact; the
    // step with framesLeft 1 copies the targets and so lands on them.
    for (uint16_t framesLeft = 30; framesLeft >= 1; --framesLeft) MorphStep(*current, *target, framesLeft);
    EXPECT_EQ(current.Points(), target.Points());
    // framesLeft 0 is taken as the last frame rather than divided by.
    TestCloud again(1, {{100, 100, 100}});
    MorphStep(*again, *target, 0);
    EXPECT_EQ((*again)[0], (*target)[0]);
}

TEST(MorphStep, PairsPointsWithTheTargetByIndexModuloItsCount)
{
    // 1 takes the copying branch and 2 the stepping one; each restarts the target index by itself.
    for (const uint16_t framesLeft : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "framesLeft " << framesLeft);
        TestCloud current(5, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
        TestCloud target(2, {{100, 200, 300}, {-100, -200, -300}});
        MorphStep(*current, *target, framesLeft);
        // From zero, one step covers 1/f of the way: 100 gives 100 with one frame left and 50 with
        // two.
        const int16_t f = framesLeft == 1 ? 1 : 2;
        const Point3 a{static_cast<int16_t>(100 / f), static_cast<int16_t>(200 / f), static_cast<int16_t>(300 / f)};
        const Point3 b{static_cast<int16_t>(-a.x), static_cast<int16_t>(-a.y), static_cast<int16_t>(-a.z)};
        EXPECT_EQ(current.Points(), (std::vector<Point3>{a, b, a, b, a}));
    }
}

TEST(MorphStep, EmptyCloudsChangeNothing)
{
    TestCloud empty(4);
    TestCloud full(2, {{1, 2, 3}, {4, 5, 6}});
    for (const uint16_t framesLeft : {1, 5}) {
        MorphStep(*full, *empty, framesLeft);
        EXPECT_EQ(full.Points(), (std::vector<Point3>{{1, 2, 3}, {4, 5, 6}}));
        // The storage is compared because an empty cloud has no points that could reveal a stray
        // write.
        const std::vector<uint16_t> before = empty.Storage();
        MorphStep(*empty, *full, framesLeft);
        EXPECT_EQ(empty.Storage(), before);
    }
}

TEST(PrepareMorph, RepeatsOrCopiesTheSource)
{
    TestMachine pc;
    ChaoticMorph = 0;
    TestCloud three(8, {P(0), P(10), P(20)});
    TestCloud eight(8, {P(0), P(10), P(20), P(30), P(40), P(50), P(60), P(70)});
    TestCloud destination(8);

    PrepareMorph(*three, *eight, *destination);
    EXPECT_EQ(destination.Points(), (std::vector<Point3>{P(0), P(10), P(20), P(0), P(10), P(20), P(0), P(10)}));

    PrepareMorph(*eight, *three, *destination);
    EXPECT_EQ(destination.Points(), eight.Points());

    // The destination still holds eight points here. PrepareMorph cuts it to the one source point
    // before repeating, so it ends with three points and none of the old ones.
    TestCloud one(8, {P(5)});
    PrepareMorph(*one, *three, *destination);
    EXPECT_EQ(destination.Points(), (std::vector<Point3>{P(5), P(5), P(5)}));
}

TEST(PrepareMorph, EmptySourceOrSmallDestination)
{
    TestMachine pc;
    ChaoticMorph = 0;
    TestCloud empty(8);
    TestCloud three(8, {P(0), P(10), P(20)});
    // Starts with a point in it, so a count of 0 shows that the destination was emptied and not
    // just left alone.
    TestCloud destination(8, {P(90)});
    PrepareMorph(*empty, *three, *destination);
    EXPECT_EQ(destination->Count(), 0);

    TestCloud two(2);
    PrepareMorph(*three, *three, *two);
    EXPECT_EQ(two.Points(), (std::vector<Point3>{P(0), P(10)}));
}

TEST(RepeatPoints, ExtendsInOrderUpToTheCountOrTheCapacity)
{
    struct Case {
        const char* what;
        std::vector<Point3> points;
        uint16_t count;
        std::vector<Point3> expected;
    };
    const Case cases[] = {
        {"three to eight", {P(0), P(10), P(20)}, 8, {P(0), P(10), P(20), P(0), P(10), P(20), P(0), P(10)}},
        {"past the capacity", {P(0), P(10), P(20)}, 40, {P(0), P(10), P(20), P(0), P(10), P(20), P(0), P(10)}},
        {"already larger", {P(0), P(10), P(20)}, 2, {P(0), P(10), P(20)}},
        {"as large", {P(0), P(10), P(20)}, 3, {P(0), P(10), P(20)}},
        {"empty", {}, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachine pc;
        TestCloud cloud(8);
        cloud->SetCount(static_cast<uint16_t>(c.points.size()));
        std::copy(c.points.begin(), c.points.end(), cloud->Points());
        // A known state that must survive the call: a single draw or a reseed would change it.
        RandomState = 0x1234567890ABCDEFu;
        RepeatPoints(*cloud, c.count);
        EXPECT_EQ(cloud.Points(), c.expected);
        EXPECT_EQ(RandomState, 0x1234567890ABCDEFu);
    }
}

TEST(PrepareMorph, ShufflesWhenChaotic)
{
    TestMachine pc;
    ChaoticMorph = 1;
    TestCloud source(8, {P(0), P(10), P(20), P(30)});
    // Four source points are repeated to six before the shuffle, so the repeats are mixed in too.
    TestCloud reference(8);
    reference->SetCount(6);
    TestCloud destination(8);
    PrepareMorph(*source, *reference, *destination);

    // With the setting off, PrepareMorph only repeats the points, and the separate shuffle below
    // must then give the same order.
    ChaoticMorph = 0;
    TestCloud plain(8);
    PrepareMorph(*source, *reference, *plain);
    ShuffleCloud(*plain);  // same clock, same reseed
    EXPECT_EQ(destination.Points(), plain.Points());
}

TEST(ShuffleCloud, MakesOneCycle)
{
    for (uint32_t start = 0; start < 40; ++start) {
        TestMachine pc;
        // Each start time gives the shuffle another seed, so the property is tried on 40 different
        // sequences of draws.
        pc.Host().SetStartTime(start * 7919);
        for (const uint16_t n : {2, 3, 5, 16, 300}) {
            TestCloud cloud(n);
            cloud->SetCount(n);
            for (uint16_t i = 0; i < n; ++i) (*cloud)[i] = P(static_cast<int16_t>(10 * i));
            ShuffleCloud(*cloud);
            const std::vector<int> moved = Permutation(cloud.Points());
            ASSERT_TRUE(IsOneCycle(moved)) << "n " << n << " start " << start;
            // Two points have only one full cycle, the swap, and three have just two.
            if (n == 2) {
                EXPECT_EQ(moved, (std::vector<int>{1, 0}));
            }
            if (n == 3) {
                EXPECT_TRUE(moved == (std::vector<int>{1, 2, 0}) || moved == (std::vector<int>{2, 0, 1}));
            }
        }
    }
}

TEST(ShuffleCloud, BothThreeCyclesOccur)
{
    std::vector<std::vector<int>> seen;
    // Stops as soon as both cycles have turned up. For three points the first draw decides:
    // swapping place 0 with 1 leads to {1, 2, 0}, with 2 to {2, 0, 1}. The second draw has a
    // single possible value.
    for (uint32_t start = 0; start < 40 && seen.size() < 2; ++start) {
        TestMachine pc;
        pc.Host().SetStartTime(start);
        TestCloud cloud(3, {P(0), P(10), P(20)});
        ShuffleCloud(*cloud);
        const std::vector<int> moved = Permutation(cloud.Points());
        if (std::find(seen.begin(), seen.end(), moved) == seen.end()) seen.push_back(moved);
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST(ShuffleCloud, ReseedsFromTheClockThenDrawsOncePerSwap)
{
    TestMachine pc;
    pc.Host().SetStartTime(4529678);
    for (const uint16_t n : {0, 1, 2, 7}) {
        SCOPED_TRACE(testing::Message() << "n " << n);
        // Overwritten before each shuffle, so that even n = 0 and n = 1, which draw nothing, must
        // show the reseed.
        RandomState = 0x1234567890ABCDEFu;
        TestCloud cloud(8);
        cloud->SetCount(n);
        for (uint16_t i = 0; i < n; ++i) (*cloud)[i] = P(static_cast<int16_t>(10 * i));
        ShuffleCloud(*cloud);
        const uint64_t after = RandomState;
        // Replays the expected sequence from the start time as seed: n points take n - 1 draws,
        // six for n = 7. A shuffle that drew more or fewer would leave another state.
        SeedRandom(4529678);
        for (int i = 0; i + 1 < n; ++i) RandomNext32();
        EXPECT_EQ(after, RandomState);
        if (n == 1) {
            EXPECT_EQ((*cloud)[0], P(0));
        }
    }
}
