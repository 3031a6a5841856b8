// The show as a user meets it: start-up pause, the zoom, the key and mouse exits and
// reproducible frames, each a run of the real binary on the headless host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/program_folder.h"

namespace {

// How far the lit pixels of a frame reach from the projection centre (320, 175); -1 when
// none is lit or the frame cannot be read.
int Reach(const Picture& frame)
{
    int reach = -1;
    if (frame.Empty()) return reach;
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (frame.At(x, y) == 0) continue;
            reach = std::max({reach, std::abs(x - 320), std::abs(y - 175)});
        }
    }
    return reach;
}

// The program and its library.
class Show : public testing::Test {
protected:
    ProgramFolder dir_;
};

TEST_F(Show, AKeyEndsTheShowAtTheEndOfItsFrameAfterTheStartupPause)
{
    dir_.Write("key.txt", "600 key x\n");
    struct Case {
        const char* wait;
        int frames;  // frames start at 10 * WaitAtStartup ms and last 33 ms each
    };
    for (const Case c : {Case{"0", 19}, Case{"50", 4}}) {
        SCOPED_TRACE(testing::Message() << "WaitAtStartup=" << c.wait);
        dir_.Settings(std::string("WaitAtStartup=") + c.wait + "\r\nIntroMessage=OFF\r\n");
        const std::string out = std::string("rec") + c.wait;
        const ProgramRun run = dir_.Run({"--headless", "--input", "key.txt", "--record", out});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(dir_.Frames(out), c.frames);
    }
}

TEST_F(Show, TheMouseEndsTheShowButOnlyWhenItMoves)
{
    dir_.Settings("IntroMessage=OFF\r\n");
    struct Case {
        const char* name;
        const char* script;
        int frames;  // the mouse is tested before a frame's wait, the keyboard after it
    };
    for (const Case c : {Case{"a move", "600 mouse-move 3 0\n", 5}, Case{"a button", "600 mouse-down 1\n", 5},
                         Case{"no movement", "600 mouse-move 0 0\n700 key x\n", 7}}) {
        SCOPED_TRACE(c.name);
        dir_.Write("mouse.txt", c.script);
        const std::string out = std::string("rec-") + std::to_string(c.frames) + c.name[2];
        const ProgramRun run = dir_.Run({"--headless", "--input", "mouse.txt", "--record", out});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(dir_.Frames(out), c.frames);
    }
}

TEST_F(Show, TheFirstObjectZoomsInFromAFarRandomCloud)
{
    dir_.Settings("IntroMessage=OFF\r\n");
    const ProgramRun run = dir_.Run({"--headless", "--frames", "45", "--record", "rec", "--time", "08:15:00.00"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const int first = Reach(dir_.Frame("rec", 1));
    const int zoomed = Reach(dir_.Frame("rec", 40));
    EXPECT_GE(first, 0);
    EXPECT_LE(first, 2);  // +-7999 at distance 8140: every point within a pixel or two
    EXPECT_GE(zoomed, 30);
}

TEST_F(Show, TheSameStartTimeGivesTheSameFrames)
{
    dir_.Settings("IntroMessage=OFF\r\nObjectDuration=100\r\nMorphDuration=10\r\n");
    for (const char* folder : {"a", "b"}) {
        ASSERT_EQ(dir_.Run({"--headless", "--frames", "400", "--record", folder, "--time", "21:00:00.00"}).exitCode, 0);
    }
    ASSERT_EQ(dir_.Run({"--headless", "--frames", "400", "--record", "c", "--time", "21:00:00.01"}).exitCode, 0);
    int differentFromC = 0;
    for (int n = 1; n <= 400; n += 21) {
        SCOPED_TRACE(testing::Message() << "frame " << n);
        const std::vector<uint8_t> a = dir_.Frame("a", n).pixels;
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a, dir_.Frame("b", n).pixels);
        differentFromC += a != dir_.Frame("c", n).pixels ? 1 : 0;
    }
    EXPECT_GT(differentFromC, 10);
}

}  // namespace
