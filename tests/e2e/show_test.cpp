// The show as a user meets it: start-up pause, the zoom, the key and mouse exits and
// reproducible frames, each a run of the real binary on the headless host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/recorded_picture.h"
#include "e2e/run_program.h"

namespace {

// The colour numbers of a recorded picture (empty when it cannot be read).
std::vector<uint8_t> ReadPixels(const std::string& path) { return ReadPicture(path).pixels; }

// How far the lit pixels of a frame reach from the projection centre (320, 175).
int Reach(const std::vector<uint8_t>& pixels)
{
    int reach = -1;
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (pixels[static_cast<size_t>(y) * 640 + x] == 0) continue;
            reach = std::max({reach, std::abs(x - 320), std::abs(y - 175)});
        }
    }
    return reach;
}

class Show : public testing::Test {
protected:
    Show() : binary_(dir_.Copy(TESSERIUM_BIN, "tesserium"))
    {
        const std::string bin = TESSERIUM_BIN;
        dir_.Copy(bin.substr(0, bin.rfind('/')) + "/tesserium.lib", "tesserium.lib");
    }

    void Settings(const std::string& lines) { dir_.Write("tesserium.ini", "[SETUP]\r\n" + lines); }

    ProgramRun Run(const std::vector<std::string>& args) { return RunProgram(binary_, args, dir_.Path()); }

    int Frames(const std::string& folder) const
    {
        int n = 0;
        char name[64];
        for (;;) {
            std::snprintf(name, sizeof name, "%s/frame-%06d.png", folder.c_str(), n + 1);
            if (!dir_.Exists(name)) return n;
            ++n;
        }
    }

    ScratchDir dir_;
    std::string binary_;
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
        Settings(std::string("WaitAtStartup=") + c.wait + "\r\nIntroMessage=OFF\r\n");
        const std::string out = std::string("rec") + c.wait;
        const ProgramRun run = Run({"--headless", "--input", "key.txt", "--record", out});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Frames(out), c.frames);
    }
}

TEST_F(Show, TheMouseEndsTheShowButOnlyWhenItMoves)
{
    Settings("IntroMessage=OFF\r\n");
    struct Case {
        const char* name;
        const char* script;
        int frames;  // the mouse is tested before a frame's wait, the keyboard after it
    };
    for (const Case c : {Case{"a move", "600 mouse-move 3 0\n", 5},
                         Case{"a button", "600 mouse-down 1\n", 5},
                         Case{"no movement", "600 mouse-move 0 0\n700 key x\n", 7}}) {
        SCOPED_TRACE(c.name);
        dir_.Write("mouse.txt", c.script);
        const std::string out = std::string("rec-") + std::to_string(c.frames) + c.name[2];
        const ProgramRun run = Run({"--headless", "--input", "mouse.txt", "--record", out});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(Frames(out), c.frames);
    }
}

TEST_F(Show, TheFirstObjectZoomsInFromAFarRandomCloud)
{
    Settings("IntroMessage=OFF\r\n");
    const ProgramRun run = Run({"--headless", "--frames", "45", "--record", "rec", "--time", "08:15:00.00"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const int first = Reach(ReadPixels(dir_ / "rec/frame-000001.png"));
    const int zoomed = Reach(ReadPixels(dir_ / "rec/frame-000040.png"));
    EXPECT_GE(first, 0);
    EXPECT_LE(first, 2);   // +-7999 at distance 8140: every point within a pixel or two
    EXPECT_GE(zoomed, 30);
}

TEST_F(Show, TheSameStartTimeGivesTheSameFrames)
{
    Settings("IntroMessage=OFF\r\nObjectDuration=100\r\nMorphDuration=10\r\n");
    for (const char* folder : {"a", "b"}) {
        ASSERT_EQ(Run({"--headless", "--frames", "400", "--record", folder, "--time", "21:00:00.00"}).exitCode, 0);
    }
    ASSERT_EQ(Run({"--headless", "--frames", "400", "--record", "c", "--time", "21:00:00.01"}).exitCode, 0);
    int differentFromC = 0;
    for (int n = 1; n <= 400; n += 21) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", n);
        const std::vector<uint8_t> a = ReadPixels(dir_ / (std::string("a") + name));
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a, ReadPixels(dir_ / (std::string("b") + name))) << name;
        differentFromC += a != ReadPixels(dir_ / (std::string("c") + name)) ? 1 : 0;
    }
    EXPECT_GT(differentFromC, 10);
}

}  // namespace
