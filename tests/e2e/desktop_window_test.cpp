// The desktop host on a virtual X server with a window manager: the picture, keys,
// PrintScreen past the window manager's binding, the mouse, signals and closing the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/desktop_session.h"
#include "e2e/picture_match.h"
#include "e2e/run_program.h"

namespace {

using desktop::BuildHas;
using desktop::Child;
using desktop::DesktopRun;
using desktop::Needs;
using desktop::QuickIni;
using desktop::Session;
using desktop::SleepMs;
using picture_match::BestMismatch;
using picture_match::Rect;

TEST_F(DesktopRun, AKeyEndsTheShowWithExitZeroInAWindowAndFullScreen)
{
    struct Case {
        std::vector<std::string> args;
        std::string geometry;  // of the window's inside, as xdotool reports it
    };
    // Without --geometry, the window is the largest 4:3 that fits the screen with room for
    // its title bar.
    for (const Case& c : {Case{{"--window", "--geometry", "800x700"}, "800x700"}, Case{{"--window"}, "1176x882"},
                          Case{{"--geometry", "640x480"}, "640x480"},  // a window's size asks for the window
                          Case{{}, "1280x1024"}}) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Child program;
        const unsigned long window = Launch(program, c.args);
        const ProgramRun geometry = session_.Tool("xdotool", {"getwindowgeometry", std::to_string(window)});
        EXPECT_NE(geometry.out.find("Geometry: " + c.geometry), std::string::npos) << geometry.out;
        EXPECT_TRUE(program.Running());
        Key({"space"});
        EXPECT_EQ(program.Wait(5'000), 0);
        EXPECT_EQ(session_.Err(), "");  // no audio device here: silent, and nothing said
    }
}

// The bound holds with room on a loaded two-core machine under the sanitizers; how soon the
// process is gone on the optimised build (well within a second) bench/sigterm_exit.sh shows.
TEST_F(DesktopRun, SigtermEndsTheProcessThroughTheExitChain)
{
    Child program;
    Launch(program, {"--window"});
    ASSERT_TRUE(program.Running());
    program.Signal(SIGTERM);
    const std::optional<int> code = program.Wait(30'000);
    ASSERT_TRUE(code.has_value()) << "still running 30 s after SIGTERM";
    EXPECT_EQ(*code, 128 + SIGTERM);  // the code of the exit chain's signal path
}

// Without a session bus the D-Bus library would start one through dbus-launch, found on the
// PATH: a stand-in there notes whether anything asked for it.
TEST_F(DesktopRun, StartsNoSessionBusWhereNoneRuns)
{
    const std::string tools = session_.Dir() / "tools";
    const std::string runtime = session_.Dir() / "runtime";
    const std::string asked = session_.Dir() / "dbus-launch-ran";
    std::filesystem::create_directories(tools);
    std::filesystem::create_directories(runtime);
    {
        std::ofstream stub(tools + "/dbus-launch");
        stub << "#!/bin/sh\ntouch '" << asked << "'\nexit 1\n";
    }
    std::filesystem::permissions(tools + "/dbus-launch", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    Child program;
    Launch(program, {"--window"},
           {{"PATH", tools + ":" + (path ? path : "/usr/bin:/bin")},
            {"DBUS_SESSION_BUS_ADDRESS", ""},
            {"XDG_RUNTIME_DIR", runtime}});
    ASSERT_TRUE(program.Running()) << session_.Err();
    Key({"space"});
    EXPECT_EQ(program.Wait(5'000), 0);
    EXPECT_FALSE(std::filesystem::exists(asked)) << "the show asked dbus-launch for a session bus";
}

TEST_F(DesktopRun, ClosingTheWindowEndsTheShowNormally)
{
    Child program;
    const unsigned long window = Launch(program, {"--window"});
    const ProgramRun close = session_.Tool("wmctrl", {"-i", "-c", std::to_string(window)});
    EXPECT_EQ(close.exitCode, 0) << close.err;
    EXPECT_EQ(program.Wait(5'000), 0);
    EXPECT_EQ(session_.Err(), "");
}

// The window manager binds PrintScreen; with the keyboard grabbed the key still reaches
// the program, and the setup dialog takes answers typed on the desktop.
TEST_F(DesktopRun, PrintScreenOpensTheSetupDialogPastTheWindowManager)
{
    const std::string marker = session_.Dir() / "openbox-took-print";
    for (int attempt = 0; attempt < 10 && !std::filesystem::exists(marker); ++attempt) {
        Key({"Print"});  // openbox reads its key bindings a little after it is up
        for (int i = 0; i < 25 && !std::filesystem::exists(marker); ++i) SleepMs(20);
    }
    ASSERT_TRUE(std::filesystem::exists(marker)) << "the window manager does not bind PrintScreen";
    const bool dialog = BuildHas(session_, Needs::Dialog);

    for (const std::vector<std::string>& args : {std::vector<std::string>{"--window"}, {}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        session_.Install(QuickIni);
        Child program;
        Launch(program, args);
        std::filesystem::remove(marker);
        Key({"Print"});
        SleepMs(600);
        EXPECT_FALSE(std::filesystem::exists(marker)) << "the window manager took PrintScreen";
        if (!dialog) {
            std::cout << "[  SKIPPED ] the answers: this build has no setup dialog yet\n";
            Key({"space"});
            EXPECT_EQ(program.Wait(5'000), 0);
            continue;
        }
        ASSERT_TRUE(program.Running());
        // Intro no, info yes, big pixels yes, colours no, chaotic yes, explosions no; an
        // object duration of 999 is refused, then 400; random duration no; morphing 12.
        Key({"n",         "y",         "y", "n", "y", "n",      "9", "9", "9", "Return", "BackSpace",
             "BackSpace", "BackSpace", "4", "0", "0", "Return", "n", "1", "2", "Return"});
        SleepMs(500);
        ASSERT_TRUE(program.Running()) << "the answers ended the show";
        Key({"space"});
        EXPECT_EQ(program.Wait(5'000), 0);
        EXPECT_EQ(session_.Dir().Read("tesserium.ini"),
                  "[SETUP]\r\nWaitAtStartup=0\r\nIntroMessage=OFF\r\nDisplayInfo=ON\r\nBigPixels=ON\r\n"
                  "ChangePalette=OFF\r\nChaoticMorph=ON\r\nExplosions=OFF\r\nNameNoise=OFF\r\n"
                  "ObjectDuration=400\r\nRandomMorphDuration=OFF\r\nMorphDuration=12\r\n");
    }
}

TEST_F(DesktopRun, ANudgeKeepsTheShowAMoveOrAButtonEndsIt)
{
    if (Lacks(Needs::Show)) return;
    {
        Child program;
        Launch(program, {});
        for (const auto& [dx, dy] : {std::pair{"2", "3"}, {"-3", "-2"}, {"3", "0"}}) {
            session_.Tool("xdotool", {"mousemove_relative", "--", dx, dy});
            SleepMs(300);
        }
        EXPECT_TRUE(program.Running()) << "a nudge of 2-3 pixels ended the show";
        session_.Tool("xdotool", {"mousemove_relative", "--", "30", "0"});
        EXPECT_EQ(program.Wait(3'000), 0) << "a 30-pixel move did not end the show";
    }
    {
        Child program;
        Launch(program, {"--window"});
        EXPECT_TRUE(program.Running());
        session_.Tool("xdotool", {"click", "1"});
        EXPECT_EQ(program.Wait(3'000), 0) << "a button did not end the show";
    }
}

// An X server without shared memory (one on another machine has none the program can
// use): the picture goes through SDL's window surface instead.
TEST(DesktopWithoutSharedMemory, TheShowIsDrawnAllTheSame)
{
    const std::string missing = Session::Missing();
    if (!missing.empty()) GTEST_SKIP() << "not installed:" << missing << " (make test installs them)";
    Session session;
    session.Start(1280, 1024, true, {"-extension", "MIT-SHM"});
    if (testing::Test::HasFatalFailure()) return;
    session.Install(QuickIni);
    Child program;
    session.Launch(program, {"--window", "--geometry", "640x480"});
    const unsigned long window = session.WaitForWindow(program);
    ASSERT_NE(window, 0ul) << "no window; standard error: " << session.Err();
    // Whatever moment a shot catches, a few hundred pixels are lit once the show runs.
    int64_t lit = 0;
    for (int shot = 0; shot < 50 && lit <= 300; ++shot) {
        SleepMs(200);
        const std::optional<PngImage> screen = session.Screenshot(window);
        ASSERT_TRUE(screen.has_value());
        lit = 0;
        for (size_t i = 0; i < screen->pixels.size(); i += 3) {
            lit += screen->pixels[i] + screen->pixels[i + 1] + screen->pixels[i + 2] > 0;
        }
    }
    EXPECT_GT(lit, 300) << "hardly anything on screen";
    EXPECT_EQ(session.Tool("xdotool", {"key", "space"}).exitCode, 0);
    EXPECT_EQ(program.Wait(20'000), 0);
    EXPECT_EQ(session.Err(), "");
}

TEST_F(DesktopRun, ThePictureIsTheHeadlessFrameAt4By3)
{
    if (desktop::SanitizerBuild) GTEST_SKIP() << "judged by the clock: in the optimised build only";
    if (Lacks(Needs::Show)) return;
    // Headless recordings from the same start time, and from the next hundredths in case
    // the desktop's start-up took long enough to read a later time when it seeded.
    std::vector<PngImage> frames;
    constexpr int RecordedFrames = 150;
    for (const char* time : {"12:00:00.00", "12:00:00.01", "12:00:00.02", "12:00:00.03", "12:00:00.04"}) {
        const std::string record = session_.Dir() / (std::string("record-") + time);
        std::filesystem::create_directories(record);
        ASSERT_TRUE(desktop::HeadlessRun(
            session_, {"--time", time, "--record", record, "--frames", std::to_string(RecordedFrames)}));
        for (int i = 1; i <= RecordedFrames; ++i) {
            std::optional<PngImage> frame = ReadPng(Recorded(record, "frame", i), PngPixels::Rgb);
            ASSERT_TRUE(frame.has_value()) << Recorded(record, "frame", i);
            frames.push_back(std::move(*frame));
        }
    }

    struct Case {
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> env;
        bool wholeScreen;  // a full-screen shot, or one of the window
        Rect rect;
    };
    // SDL's renderer, forced: here it draws with a software OpenGL, whose driver leaves an
    // allocation behind when SDL unloads it (not ours to find under LeakSanitizer).
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string noLeakCheck = std::string(asan ? asan : "") + ":detect_leaks=0";
    for (const Case& c : {
             Case{{}, {}, true, {0, 32, 1280, 960}},  // black bars above and below
             Case{{"--window", "--geometry", "800x700"}, {}, false, {0, 50, 800, 600}},
             // SDL's window surface, where the host's own shared-memory puts cannot be had.
             Case{{"--window", "--geometry", "640x480"}, {{"TESSERIUM_RENDER", "surface"}}, false, {0, 0, 640, 480}},
             Case{{"--window", "--geometry", "1024x768"},
                  {{"TESSERIUM_RENDER", "renderer"}, {"ASAN_OPTIONS", noLeakCheck}},
                  false,
                  {0, 0, 1024, 768}},
         }) {
        SCOPED_TRACE(testing::PrintToString(c.args) + testing::PrintToString(c.env));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--time", "12:00:00.00"});
        // A shot taken while the server is between two uploads of the window shows parts of
        // two frames, and a start-up slowed by a loaded machine may seed the show from a later
        // time than the recordings cover: a shot that matches no recorded frame whole is
        // taken again up to three times, and the run is started again up to three times.
        std::optional<PngImage> screen;
        size_t best = 0;
        double bestWhole = 1;
        for (int run = 0; run < 3 && bestWhole >= 0.001; ++run) {
            Child program;
            const unsigned long window = Launch(program, args, c.env);
            for (int shot = 0; shot < 3 && bestWhole >= 0.001; ++shot) {
                screen = session_.Screenshot(c.wholeScreen ? 0 : window);
                ASSERT_TRUE(screen.has_value());
                ASSERT_GE(screen->width, c.rect.x + c.rect.width);
                ASSERT_GE(screen->height, c.rect.y + c.rect.height);
                // The frame on screen is one of the recorded ones: found on a coarse grid,
                // then compared whole.
                bestWhole = BestMismatch(frames, *screen, c.rect, best);
            }
            Key({"space"});
            EXPECT_EQ(program.Wait(5'000), 0);
        }
        ASSERT_TRUE(screen.has_value());
        ASSERT_GE(screen->width, c.rect.x + c.rect.width);
        ASSERT_GE(screen->height, c.rect.y + c.rect.height);

        // Outside the picture everything is black.
        for (int y = 0; y < screen->height; ++y) {
            for (int x = 0; x < screen->width; ++x) {
                const bool inside =
                    x >= c.rect.x && x < c.rect.x + c.rect.width && y >= c.rect.y && y < c.rect.y + c.rect.height;
                if (inside) continue;
                const uint8_t* p = screen->At(x, y);
                ASSERT_EQ(p[0] + p[1] + p[2], 0) << "bar pixel " << x << "," << y;
            }
        }
        int64_t lit = 0;
        for (size_t i = 0; i < screen->pixels.size(); i += 3) {
            lit += screen->pixels[i] + screen->pixels[i + 1] + screen->pixels[i + 2] > 0;
        }
        // Whatever moment the shot catches (the intro's text, a morph, a held object, also in
        // a slow sanitizer build), a few hundred pixels are lit.
        EXPECT_GT(lit, c.rect.width * c.rect.height / 2000) << "hardly anything on screen";
        EXPECT_LT(bestWhole, 0.001) << "best match: recorded frame " << best % RecordedFrames + 1 << " of start "
                                    << best / RecordedFrames;
    }
}

}  // namespace
