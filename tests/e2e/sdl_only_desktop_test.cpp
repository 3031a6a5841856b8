// The desktop host built on SDL alone, without its X11 and Wayland parts, as a port to
// another system starts from it: on a virtual X server it draws through SDL's window
// surface, shows the headless recorder's frames at 4:3, and a key ends it with 0. The
// build is the test Build.SdlOnlyDesktopBuilds, in SDL_ONLY_BUILD.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/desktop_session.h"
#include "e2e/picture_match.h"

namespace {

using desktop::Child;
using desktop::QuickIni;
using desktop::Session;
using picture_match::BestMismatch;
using picture_match::Rect;

TEST(SdlOnlyDesktop, ShowsTheHeadlessFrameThroughTheWindowSurfaceAndAKeyEndsIt)
{
    const std::string missing = Session::Missing();
    if (!missing.empty()) GTEST_SKIP() << "not installed:" << missing << " (make test installs them)";
    const std::string built = std::string(SDL_ONLY_BUILD) + "/bin/tesserium";
    ASSERT_TRUE(std::filesystem::exists(built)) << "no SDL-only build at " << built;
    Session session;
    session.Start(1024, 768, false);
    if (testing::Test::HasFatalFailure()) return;
    session.Install(QuickIni);
    std::filesystem::copy_file(built, session.Dir() / "tesserium", std::filesystem::copy_options::overwrite_existing);

    // Its own headless frames, from the same start time and from the next hundredths in case
    // the window's start-up took long enough to read a later time when it seeded.
    std::vector<PngImage> frames;
    constexpr int RecordedFrames = 150;
    for (const char* time : {"12:00:00.00", "12:00:00.01", "12:00:00.02", "12:00:00.03"}) {
        const std::string record = session.Dir() / (std::string("record-") + time);
        std::filesystem::create_directories(record);
        ASSERT_TRUE(desktop::HeadlessRun(
            session, {"--time", time, "--record", record, "--frames", std::to_string(RecordedFrames)}));
        for (int i = 1; i <= RecordedFrames; ++i) {
            std::optional<PngImage> frame = ReadPng(Recorded(record, "frame", i), PngPixels::Rgb);
            ASSERT_TRUE(frame.has_value());
            frames.push_back(std::move(*frame));
        }
    }

    // A shot may fall while a picture is put, or a loaded machine's start-up read a later
    // time than the recordings cover: up to three shots of up to three runs.
    const Rect rect{0, 0, 640, 480};
    double mismatch = 1;
    for (int run = 0; run < 3 && mismatch >= 0.001; ++run) {
        Child program;
        session.Launch(program, {"--window", "--geometry", "640x480", "--time", "12:00:00.00"});
        const unsigned long window = session.WaitForWindow(program);
        ASSERT_NE(window, 0ul) << "no window; standard error: " << session.Err();
        desktop::SleepMs(800);
        for (int shot = 0; shot < 3 && mismatch >= 0.001; ++shot) {
            const std::optional<PngImage> screen = session.Screenshot(window);
            ASSERT_TRUE(screen.has_value());
            ASSERT_GE(screen->width, 640);
            ASSERT_GE(screen->height, 480);
            size_t best = 0;
            mismatch = BestMismatch(frames, *screen, rect, best);
        }
        EXPECT_EQ(session.Tool("xdotool", {"key", "space"}).exitCode, 0);
        EXPECT_EQ(program.Wait(10'000), 0);
        EXPECT_EQ(session.Err(), "");
    }
    EXPECT_LT(mismatch, 0.001) << "the window does not show the recorded frames";
}

}  // namespace
