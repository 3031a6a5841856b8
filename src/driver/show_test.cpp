/*
 * Drives the show's state machine on small made-up libraries and reads the outcome from the shared
 * show state. The choice tests ask for one new object after another under fixed seeds, so the
 * random order repeats from run to run, and check order, explosions and morph lengths. The frame
 * tests call RunFrame and watch the countdown, the zoom and the angles. The last test queues input
 * on the host and counts the frames until RunShow returns.
 */
#include "driver/show.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "driver/show_state.h"
#include "driver/show_test_support.h"
#include "engine/random.h"
#include "engine/rotation.h"
#include "library/library_state.h"

namespace {

using show_test::ChooseNextLater;
using show_test::Named;
using show_test::ShowMachine;
using show_test::Unnamed;

// Every object has a name, so an explosion may follow any of them; since all have the same size,
// the points argument also sets MaxPoints.
std::vector<show_test::TestObject> NamedObjects(int count, int points = 200)
{
    std::vector<show_test::TestObject> objects;
    for (int i = 0; i < count; ++i) objects.push_back(Named("Object", points, i + 1));
    return objects;
}

// The indices that a run of choices makes current.
std::vector<uint16_t> Choices(int count)
{
    std::vector<uint16_t> chosen;
    for (int i = 0; i < count; ++i) {
        ChooseNextLater();
        chosen.push_back(CurrentIndex);
    }
    return chosen;
}

}  // namespace

TEST(ChooseNext, ShowsEveryObjectOncePerCycleWithoutRepeats)
{
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        ShowMachine show(NamedObjects(3));
        // An explosion would put GeneratedIndex among the choices and break the groups of three.
        Explosions = 0;
        SeedRandom(seed);
        ASSERT_EQ(CurrentIndex, 2);
        const std::vector<uint16_t> chosen = Choices(30);
        // The first object opens the first cycle: then 0 or 1, then the other one, then a
        // new cycle whose first choice is neither of the last two.
        EXPECT_TRUE(chosen[0] == 0 || chosen[0] == 1);
        EXPECT_EQ(chosen[1], 1 - chosen[0]);
        // After 2, 0, 1 the flags are cleared, but 0 and 1 are still barred as the previous and
        // the current object.
        EXPECT_EQ(chosen[2], 2);
        // With the opening 2 in front, each group of three is one cycle: 31 entries make ten
        // cycles, and the last entry is checked only against its two predecessors below.
        std::vector<uint16_t> all = {2};
        all.insert(all.end(), chosen.begin(), chosen.end());
        for (size_t i = 0; i + 3 <= all.size(); i += 3) {
            EXPECT_EQ(std::set<uint16_t>(all.begin() + i, all.begin() + i + 3).size(), 3u);
        }
        for (size_t i = 2; i < all.size(); ++i) {
            EXPECT_NE(all[i], all[i - 1]);
            EXPECT_NE(all[i], all[i - 2]);
        }
    }
}

TEST(ChooseNext, ExplodesAboutEverySecondTimeButNeverTwiceOrFromAnUnnamedObject)
{
    std::vector<show_test::TestObject> objects = NamedObjects(6);
    // Object 2 has no name, so an explosion right after it would fail the check below.
    objects[2] = Unnamed(200, 9);
    ShowMachine show(objects);
    SeedRandom(99);
    int fromNamed = 0;
    int explosions = 0;
    bool lastWasExplosion = false;
    for (int i = 0; i < 3000; ++i) {
        // Read before the choice, which can replace both the index and the name.
        const bool namedBefore = CurrentIndex != GeneratedIndex && CurrentName.length != 0;
        ChooseNextLater();
        const bool explosion = CurrentIndex == GeneratedIndex;
        if (explosion) {
            ASSERT_FALSE(lastWasExplosion) << "choice " << i;
            ASSERT_TRUE(namedBefore) << "choice " << i;
        }
        if (namedBefore) {
            // Only choices that could explode count; after an explosion or the unnamed object the
            // chance is 0 and would pull the ratio below one half.
            ++fromNamed;
            explosions += explosion ? 1 : 0;
        }
        lastWasExplosion = explosion;
    }
    EXPECT_NEAR(static_cast<double>(explosions) / fromNamed, 0.5, 0.05);
}

TEST(ChooseNext, MorphLengthsIntoAndOutOfExplosions)
{
    for (const uint8_t randomDuration : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "RandomMorphDuration " << int(randomDuration));
        ShowMachine show(NamedObjects(5));
        RandomMorphDuration = randomDuration;
        // 12 differs from the fixed 4 and 30, so a mixed-up length shows.
        MorphDuration = 12;
        SeedRandom(5);
        std::set<uint16_t> objectMorphs;
        for (int i = 0; i < 500; ++i) {
            const bool fromExplosion = CurrentIndex == GeneratedIndex;
            ChooseNextLater();
            EXPECT_TRUE(Morphing);
            if (CurrentIndex == GeneratedIndex) {
                EXPECT_EQ(FramesLeft, 4);
            } else if (fromExplosion) {
                EXPECT_EQ(FramesLeft, 30);
            } else {
                objectMorphs.insert(FramesLeft);
            }
        }
        // 4 + Random(31) runs from 4 to 34, and the 500 choices have to meet both ends.
        if (randomDuration) {
            EXPECT_EQ(*objectMorphs.begin(), 4);
            EXPECT_EQ(*objectMorphs.rbegin(), 34);
        } else {
            EXPECT_EQ(objectMorphs, std::set<uint16_t>{12});
        }
    }
}

TEST(BuildExplosion, IdenticalGroupsOfTenToFortyRandomPoints)
{
    struct Case {
        int maxPoints;
        int copies;
    };
    // Four groups of 40 need 160 points, so 160 keeps 4 copies, while 159 / 40 gives 3 and 100 /
    // 40 gives 2.
    for (const Case c : {Case{200, 4}, Case{160, 4}, Case{159, 3}, Case{100, 2}, Case{40, 1}}) {
        SCOPED_TRACE(testing::Message() << "MaxPoints " << c.maxPoints);
        ShowMachine show(NamedObjects(3, c.maxPoints));
        ASSERT_EQ(ExplosionCopies, c.copies);
        std::set<int> groupSizes;
        for (int i = 0; i < 300; ++i) {
            BuildExplosion();
            const int count = TargetCloud.Count();
            ASSERT_EQ(count % c.copies, 0);
            const int m = count / c.copies;
            groupSizes.insert(m);
            for (int p = 0; p < count; ++p) {
                // Each point equals its counterpart in the first group: with m = 10, point 23 must
                // equal point 3.
                ASSERT_EQ(TargetCloud[p], TargetCloud[p % m]);
                for (const int16_t v : {TargetCloud[p].x, TargetCloud[p].y, TargetCloud[p].z}) {
                    ASSERT_LE(std::abs(v), 29999);
                }
            }
        }
        EXPECT_EQ(*groupSizes.begin(), 10);
        EXPECT_EQ(*groupSizes.rbegin(), 40);
    }
}

TEST(ChooseNext, SmallLibrariesNeverHang)
{
    {
        SCOPED_TRACE("two objects alternate");
        ShowMachine show(NamedObjects(2));
        SeedRandom(3);
        // Holds the last library object, so the alternation has to survive an explosion in
        // between: 1, explosion, 0.
        uint16_t last = CurrentIndex;
        for (int i = 0; i < 200; ++i) {
            ChooseNextLater();
            if (CurrentIndex == GeneratedIndex) continue;
            EXPECT_NE(CurrentIndex, last);
            last = CurrentIndex;
        }
    }
    {
        SCOPED_TRACE("one object follows itself, through explosions");
        ShowMachine show(NamedObjects(1));
        SeedRandom(4);
        int explosions = 0;
        for (int i = 0; i < 200; ++i) {
            ChooseNextLater();
            if (CurrentIndex == GeneratedIndex) {
                ++explosions;
            } else {
                EXPECT_EQ(CurrentIndex, 0);
            }
        }
        EXPECT_GT(explosions, 0);
    }
    {
        SCOPED_TRACE("fewer than 40 points: no explosions");
        ShowMachine show(NamedObjects(3, 39));
        EXPECT_EQ(ExplosionCopies, 0);
        SeedRandom(6);
        for (int i = 0; i < 200; ++i) {
            ChooseNextLater();
            EXPECT_NE(CurrentIndex, GeneratedIndex);
        }
    }
}

TEST(RunFrame, HoldsAndMorphsFollowTheDurations)
{
    ShowMachine show(NamedObjects(4));
    ObjectDuration = 100;
    MorphDuration = 10;
    SeedRandom(8);
    // The first morph: 100 frames, then a hold of ObjectDuration frames (0 for an explosion).
    int frames = 0;
    while (Morphing) {
        RunFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 100);
    int holdsSeen = 0;
    // A hold of 100 frames after a morph of at most 30 makes 12 rounds fit into 1660 frames with
    // the first hold, so the limit ends the loop only when the show stalls.
    for (int i = 0; i < 3000 && holdsSeen < 12; ++i) {
        const bool wasMorphing = Morphing;
        RunFrame();
        // The frame that ends a morph sets the hold's length but does not count it down yet.
        if (wasMorphing && !Morphing) {
            ++holdsSeen;
            EXPECT_EQ(FramesLeft, CurrentIndex == GeneratedIndex ? 0 : 100);
        }
    }
    EXPECT_EQ(holdsSeen, 12);
}

TEST(RunFrame, ZoomsInOverTheFirstFrames)
{
    ShowMachine show(NamedObjects(3));
    // Each value is the one before less a seventh, rounded: 8000 - 1143 = 6857, and at the end 23
    // - 3 = 20.
    const std::vector<uint16_t> expected = {8000, 6857, 5877, 5037, 4317, 3700, 3171, 2718, 2330, 1997,
                                            1712, 1467, 1257, 1077, 923,  791,  678,  581,  498,  427,
                                            366,  314,  269,  231,  198,  170,  146,  125,  107,  92,
                                            79,   68,   58,   50,   43,   37,   32,   27,   23,   20};
    std::vector<uint16_t> seen;
    for (int i = 0; i < 45; ++i) {
        seen.push_back(CameraDistance);
        RunFrame();
    }
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), seen.begin()));
    // 20 is below the limit of 21, so later frames leave the distance alone.
    EXPECT_EQ(seen[44], 20);
}

TEST(RunFrame, AnUnnamedObjectTurnsOnlyFromFortyNineFramesLeft)
{
    for (const uint8_t intro : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "IntroMessage " << int(intro));
        // The unnamed object comes last because the show begins with the library's last object.
        ShowMachine show({Named("A", 100, 1), Named("B", 100, 2), Unnamed(100, 3)});
        IntroMessage = intro;
        ObjectDuration = 100;
        RunFrame();  // the first frame draws the start angles
        while (Morphing) {
            EXPECT_EQ(AngleX, 0);
            EXPECT_EQ(AngleZ, 0);
            // Without IntroMessage the object turns about Y even while X and Z are held.
            if (intro) {
                EXPECT_EQ(AngleY, 0);
            }
            RunFrame();
        }
        while (FramesLeft >= 50) {
            EXPECT_EQ(AngleX, 0) << FramesLeft;
            EXPECT_EQ(AngleZ, 0) << FramesLeft;
            RunFrame();
        }
        // The frame entered with 50 left is the first to add the speeds; its countdown then leaves
        // 49, so the angles are one step from 0.
        EXPECT_EQ(FramesLeft, 49);
        EXPECT_EQ(AngleX, WrapRange(SpeedX, 0, 359));
        EXPECT_EQ(AngleZ, WrapRange(SpeedZ, 0, 359));
    }
}

TEST(RunShow, EndsOnAKeyOrTheMouseAndTakesOneKey)
{
    struct Case {
        const char* name;
        host::InputEvent event;
        int keysLeft;
        int frames;  // the mouse is tested before the frame's wait, the keyboard after it
    };
    const host::InputEvent key = host::KeyEvent('x', 0);
    host::InputEvent move;
    move.kind = host::InputEvent::Kind::MouseMove;
    move.dx = 1;
    host::InputEvent button;
    button.kind = host::InputEvent::Kind::MouseDown;
    button.button = 1;
    for (const Case& c : {Case{"key", key, 1, 6}, Case{"mouse move", move, 0, 7}, Case{"button", button, 0, 7}}) {
        SCOPED_TRACE(c.name);
        ShowMachine show(NamedObjects(3));
        auto& host = static_cast<host::NullHost&>(show.Machine().Host());
        // One millisecond into the sixth frame, after that frame's mouse test but before its wait
        // is over.
        const uint64_t at = host.NowMicros() + 5 * 33000 + 1000;
        host.Queue(at, c.event);
        if (c.keysLeft) host.Queue(at, c.event);  // a second key stays in the buffer
        RunShow();
        // Each frame selects a page once, so the selects count the frames.
        EXPECT_EQ(host.PageSelects(), c.frames);
        EXPECT_EQ(show.Machine().Keyboard().Count(), c.keysLeft);
    }
}
