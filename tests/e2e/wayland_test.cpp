// The desktop host on Wayland: headless sway (wlroots' headless backend, its software
// renderer) with two outputs of different sizes, no X server. sway runs no compositor as
// root, so as root everything here runs as the user tesserium-test (`make test` creates
// it), in a runtime folder of its own. Input comes from wtype (keys) and from
// wayland_pointer_fixture (a pointer device that stays, moved by relative motions); grim
// takes each output's picture.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "e2e/desktop_session.h"
#include "e2e/picture_match.h"
#include "e2e/run_program.h"

namespace {

namespace fs = std::filesystem;

using desktop::Child;
using desktop::MissingTools;
using desktop::QuickIni;
using desktop::SleepMs;
using desktop::Which;

constexpr const char* TestUser = "tesserium-test";

class WaylandRun : public testing::Test {
protected:
    void SetUp() override
    {
        std::vector<std::string> tools{"sway", "swaymsg", "swayidle", "grim", "wtype", "env"};
        if (geteuid() == 0) tools.push_back("setpriv");
        const std::string missing = MissingTools(tools);
        if (!missing.empty()) GTEST_SKIP() << "not installed:" << missing << " (make test installs them)";
        uid_ = geteuid();
        gid_ = getegid();
        if (uid_ == 0) {
            const passwd* user = getpwnam(TestUser);
            if (!user)
                GTEST_SKIP() << "sway runs as no root, and user " << TestUser
                             << " does not exist (make test creates it)";
            uid_ = user->pw_uid;
            gid_ = user->pw_gid;
        }
        // The folder, the program and its INI readable by the user; the runtime folder its own.
        fs::permissions(dir_.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
        program_ = CopyProgram(dir_ / "program", ProgramLibrary::Default);
        dir_.Write("program/tesserium.ini", QuickIni);
        fs::create_directory(dir_ / "shared");
        for (const std::string& folder : {dir_ / "program", dir_ / "shared"}) {
            fs::permissions(folder, fs::perms::all);
            for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
                fs::permissions(entry.path(), fs::perms::others_read | fs::perms::group_read, fs::perm_options::add);
            }
        }
        runtime_ = dir_ / "runtime";
        fs::create_directory(runtime_);
        ASSERT_EQ(chown(runtime_.c_str(), uid_, gid_), 0);
        fs::permissions(runtime_, fs::perms::owner_all);
        dir_.Write("sway.conf",
                   "output HEADLESS-1 mode 1280x1024 position 0 0\n"
                   "output HEADLESS-2 mode 1024x768 position 1280 0\n");
        sway_.Start(
            As({Which("sway"), "-c", dir_ / "sway.conf"},
               {"WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1", "WLR_HEADLESS_OUTPUTS=2"}),
            dir_.Path(), {}, "/dev/null", dir_ / "sway.log");
        for (int i = 0; i < 500 && (display_.empty() || swaySocket_.empty()); ++i) {
            SleepMs(20);
            for (const fs::directory_entry& entry : fs::directory_iterator(runtime_)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos) display_ = name;
                if (name.rfind("sway-ipc.", 0) == 0) swaySocket_ = entry.path().string();
            }
        }
        ASSERT_FALSE(display_.empty() || swaySocket_.empty()) << "sway did not start: " << dir_.Read("sway.log");
        ASSERT_EQ(Tool({"swaymsg", "-t", "get_outputs"}).exitCode, 0);
        // A pointer device, so that the compositor has a pointer to move.
        const std::string fifo = dir_ / "shared/motions";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
        fs::permissions(fifo, fs::perms::all);
        pointer_.Start(As({WAYLAND_POINTER_FIXTURE, fifo}), dir_.Path(), {}, dir_ / "pointer.out",
                       dir_ / "pointer.err");
        for (int i = 0; i < 250 && dir_.Read("pointer.out").empty(); ++i) SleepMs(20);
        ASSERT_EQ(dir_.Read("pointer.out"), "ready\n") << dir_.Read("pointer.err");
        motions_.open(fifo);
    }

    void TearDown() override
    {
        motions_.close();
        pointer_.Stop();
        sway_.Stop();
    }

    // argv run as the user, in the session's environment and nothing else.
    std::vector<std::string> As(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {})
    {
        std::vector<std::string> all;
        if (geteuid() == 0) {
            all = {Which("setpriv"), "--reuid=" + std::to_string(uid_), "--regid=" + std::to_string(gid_),
                   "--clear-groups"};
        }
        all.insert(all.end(),
                   {Which("env"), "-i", "HOME=" + dir_.Path(), "PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + runtime_});
        if (!display_.empty()) all.push_back("WAYLAND_DISPLAY=" + display_);
        if (!swaySocket_.empty()) all.push_back("SWAYSOCK=" + swaySocket_);
        all.insert(all.end(), extraEnv.begin(), extraEnv.end());
        std::vector<std::string> command = argv;
        if (command[0].find('/') == std::string::npos) command[0] = Which(command[0]);
        all.insert(all.end(), command.begin(), command.end());
        return all;
    }

    ProgramRun Tool(const std::vector<std::string>& argv, int timeoutMs = 10'000)
    {
        const std::vector<std::string> all = As(argv);
        RunOptions options;
        options.timeoutMs = timeoutMs;
        return RunProgram(all[0], std::vector<std::string>(all.begin() + 1, all.end()), dir_.Path(), options);
    }

    // The show's windows that sway manages.
    int Windows()
    {
        const std::string tree = Tool({"swaymsg", "-t", "get_tree"}).out;
        int count = 0;
        for (size_t at = tree.find("\"app_id\": \"tesserium\""); at != std::string::npos;
             at = tree.find("\"app_id\": \"tesserium\"", at + 1)) {
            ++count;
        }
        return count;
    }

    // Waits until the show has a window on each output and the pointer has settled.
    bool WaitForWindows(Child& program, int windows = 2)
    {
        for (int i = 0; i < 200 && program.Running(); ++i) {
            if (Windows() >= windows) {
                SleepMs(1'000);
                return true;
            }
            SleepMs(50);
        }
        return false;
    }

    // The picture of an output.
    std::optional<PngImage> Shot(const std::string& output)
    {
        const std::string path = dir_ / ("shared/" + output + ".png");
        fs::remove(path);
        const ProgramRun grim = Tool({"grim", "-o", output, path});
        EXPECT_EQ(grim.exitCode, 0) << grim.err;
        return ReadPng(path, PngPixels::Rgb);
    }

    // The lit pixels of output's picture inside (x, y, w, h), and those outside it.
    std::pair<int64_t, int64_t> Lit(const std::string& output, int x, int y, int w, int h)
    {
        const std::optional<PngImage> shot = Shot(output);
        if (!shot) return {-1, -1};
        int64_t inside = 0;
        int64_t outside = 0;
        for (int py = 0; py < shot->height; ++py) {
            for (int px = 0; px < shot->width; ++px) {
                const uint8_t* p = shot->At(px, py);
                if (p[0] + p[1] + p[2] == 0) continue;
                ++(px >= x && px < x + w && py >= y && py < y + h ? inside : outside);
            }
        }
        return {inside, outside};
    }

    void Move(int dx, int dy)
    {
        motions_ << dx << " " << dy << "\n" << std::flush;
        SleepMs(300);
    }

    void Key() { EXPECT_EQ(Tool({"wtype", "-s", "300", "-k", "space", "-s", "300"}).exitCode, 0); }

    // Under LeakSanitizer, SDL's Wayland driver keeps a few allocations to the end, which the
    // program's suppressions find by SDL's frames in their stacks: whole stacks, then.
    static std::vector<std::string> ProgramEnv() { return {"ASAN_OPTIONS=fast_unwind_on_malloc=0"}; }

    void Launch(Child& program)
    {
        program.Start(As({program_}, ProgramEnv()), dir_ / "program", {}, dir_ / "out.txt", dir_ / "err.txt");
    }

    ScratchDir dir_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    std::string program_;
    std::string runtime_;
    std::string display_;
    std::string swaySocket_;
    Child sway_;
    Child pointer_;
    std::ofstream motions_;
};

TEST_F(WaylandRun, TheShowFillsBothOutputsAt4By3AndAKeyEndsIt)
{
    Child program;
    Launch(program);
    ASSERT_TRUE(WaitForWindows(program)) << "standard error: " << dir_.Read("err.txt");
    // 1280x1024: the picture 1280x960 between bars; 1024x768: all of it.
    const auto [first, firstBars] = Lit("HEADLESS-1", 0, 32, 1280, 960);
    EXPECT_GT(first, 200) << "nothing shown on the first output";
    EXPECT_EQ(firstBars, 0);
    const auto [second, secondBars] = Lit("HEADLESS-2", 0, 0, 1024, 768);
    EXPECT_GT(second, 200) << "nothing shown on the second output";
    Key();
    EXPECT_EQ(program.Wait(20'000), 0);
    EXPECT_EQ(dir_.Read("err.txt"), "");
}

TEST_F(WaylandRun, AnOutputAddedWhileTheShowRunsShowsItToo)
{
    Child program;
    Launch(program);
    ASSERT_TRUE(WaitForWindows(program)) << "standard error: " << dir_.Read("err.txt");
    ASSERT_EQ(Tool({"swaymsg", "create_output"}).exitCode, 0);
    ASSERT_TRUE(WaitForWindows(program, 3)) << "no window on the new output";
    const std::optional<PngImage> shot = Shot("HEADLESS-3");
    ASSERT_TRUE(shot.has_value());
    int64_t lit = 0;
    for (size_t i = 0; i + 2 < shot->pixels.size(); i += 3) {
        lit += shot->pixels[i] + shot->pixels[i + 1] + shot->pixels[i + 2] > 0;
    }
    EXPECT_GT(lit, 200) << "nothing shown on the new output";
    EXPECT_EQ(Windows(), 3);
    Key();
    EXPECT_EQ(program.Wait(20'000), 0);
}

// Each output shows the headless recorder's frame scaled, also after many frames drawn in
// the two buffers in turn, each redrawn only where the pictures since it was shown changed.
TEST_F(WaylandRun, EachOutputShowsTheHeadlessFrame)
{
    if (desktop::SanitizerBuild) GTEST_SKIP() << "judged by the clock: in the optimised build only";
    // Headless recordings from the start time, and from the next hundredths in case the
    // desktop's start-up read a later time when it seeded.
    std::vector<PngImage> frames;
    constexpr int RecordedFrames = 300;
    for (const char* time : {"12:00:00.00", "12:00:00.01", "12:00:00.02", "12:00:00.03", "12:00:00.04"}) {
        const std::string record = dir_ / (std::string("record-") + time);
        fs::create_directories(record);
        RunOptions options;
        options.timeoutMs = 60'000;
        const ProgramRun run = RunProgram(
            program_, {"--headless", "--time", time, "--record", record, "--frames", std::to_string(RecordedFrames)},
            dir_ / "program", options);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        for (int i = 1; i <= RecordedFrames; ++i) {
            std::optional<PngImage> frame = ReadPng(Recorded(record, "frame", i), PngPixels::Rgb);
            ASSERT_TRUE(frame.has_value()) << Recorded(record, "frame", i);
            frames.push_back(std::move(*frame));
        }
    }
    // The second output at twice the scale: its picture is drawn at its own pixels, as sharp.
    ASSERT_EQ(Tool({"swaymsg", "output", "HEADLESS-2", "scale", "2"}).exitCode, 0);
    struct Case {
        const char* output;
        picture_match::Rect rect;
    };
    constexpr Case Cases[] = {{"HEADLESS-1", {0, 32, 1280, 960}}, {"HEADLESS-2", {0, 0, 1024, 768}}};
    // A shot that falls between two pictures matches no recorded frame whole, and a start-up
    // slowed by a loaded machine may seed the show from a later time than the recordings
    // cover: a shot is taken again up to three times, and the run is started again up to
    // three times, until every output shows a recorded frame.
    std::vector<double> mismatch(std::size(Cases), 1);
    std::vector<size_t> best(std::size(Cases), 0);
    for (int run = 0; run < 3 && *std::max_element(mismatch.begin(), mismatch.end()) >= 0.001; ++run) {
        Child program;
        program.Start(As({program_, "--time", "12:00:00.00"}, ProgramEnv()), dir_ / "program", {}, dir_ / "out.txt",
                      dir_ / "err.txt");
        ASSERT_TRUE(WaitForWindows(program)) << "standard error: " << dir_.Read("err.txt");
        SleepMs(2'000);  // some sixty frames in, each buffer drawn into many times
        for (size_t i = 0; i < std::size(Cases); ++i) {
            mismatch[i] = 1;
            for (int shot = 0; shot < 3 && mismatch[i] >= 0.001; ++shot) {
                const std::optional<PngImage> picture = Shot(Cases[i].output);
                ASSERT_TRUE(picture.has_value());
                mismatch[i] = picture_match::BestMismatch(frames, *picture, Cases[i].rect, best[i]);
            }
        }
        Key();
        EXPECT_EQ(program.Wait(20'000), 0);
    }
    for (size_t i = 0; i < std::size(Cases); ++i) {
        EXPECT_LT(mismatch[i], 0.001) << Cases[i].output << ": best match: recorded frame "
                                      << best[i] % RecordedFrames + 1 << " of start " << best[i] / RecordedFrames;
    }
}

// SDL marks its whole window surface damaged at each frame callback it asked for; the show
// keeps those callbacks rare, so that the compositor repaints only what a picture changed.
// The requests are read from libwayland's own log of them (WAYLAND_DEBUG).
TEST_F(WaylandRun, PicturesDamageOnlyWhatTheyChange)
{
    Child program;
    program.Start(As({program_}, {"ASAN_OPTIONS=fast_unwind_on_malloc=0", "WAYLAND_DEBUG=1"}), dir_ / "program", {},
                  dir_ / "out.txt", dir_ / "err.txt");
    ASSERT_TRUE(WaitForWindows(program)) << "standard error: " << dir_.Read("err.txt").substr(0, 2'000);
    int commits = 0;
    int whole = 0;
    const auto count = [&] {
        const std::string log = dir_.Read("err.txt");
        commits = 0;
        whole = 0;
        for (size_t at = log.find("wl_surface@"); at != std::string::npos; at = log.find("wl_surface@", at + 1)) {
            const size_t end = log.find('\n', at);
            const std::string request = log.substr(at, end - at);
            if (request.find(".commit()") != std::string::npos) ++commits;
            for (const char* size : {"1280, 1024)", "1024, 768)"}) {
                if (request.find(std::string(".damage_buffer(0, 0, ") + size) != std::string::npos) ++whole;
            }
        }
    };
    // Shown until enough pictures have been committed to judge, some 240 (about 4 s here; a slow
    // build on a loaded machine takes longer).
    for (int i = 0; i < 600 && commits < 240 && program.Running(); ++i) {
        SleepMs(100);
        count();
    }
    Key();
    EXPECT_EQ(program.Wait(20'000), 0);
    count();
    EXPECT_GT(commits, 60) << "too few pictures shown to judge";
    EXPECT_LT(whole * 5, commits) << whole << " of " << commits << " commits damage a whole window";
}

TEST_F(WaylandRun, ANudgeOrTheWindowsMappingKeepTheShowAMoveOnEitherOutputEndsIt)
{
    for (const char* place : {"300 300", "1600 300"}) {
        SCOPED_TRACE(place);
        std::vector<std::string> cursor{"swaymsg", "seat", "seat0", "cursor", "set"};
        const std::string at = place;
        cursor.push_back(at.substr(0, at.find(' ')));
        cursor.push_back(at.substr(at.find(' ') + 1));
        ASSERT_EQ(Tool(cursor).exitCode, 0);
        Child program;
        Launch(program);  // its windows map under the pointer
        ASSERT_TRUE(WaitForWindows(program)) << "standard error: " << dir_.Read("err.txt");
        Move(2, 0);
        Move(-2, 2);
        EXPECT_TRUE(program.Running()) << "a nudge of 2 pixels ended the show";
        Move(30, 0);
        EXPECT_EQ(program.Wait(20'000), 0) << "a 30-pixel move did not end the show";
    }
}

// The idle daemon starts the show after its timeout, the show keeps the session idle, a key
// ends the show and the daemon's resume command runs.
TEST_F(WaylandRun, SwayidleStartsTheShowAndAKeyEndsIt)
{
    const std::string code = dir_ / "shared/code";
    const std::string resumed = dir_ / "shared/resumed";
    Child idle;
    idle.Start(As({"swayidle", "-w", "timeout", "2", "cd " + dir_ / "program" + " && ./tesserium; echo $? > " + code,
                   "resume", "touch " + resumed},
                  ProgramEnv()),
               dir_.Path(), {}, "/dev/null", dir_ / "swayidle.log");
    bool shown = false;
    for (int i = 0; i < 300 && !shown; ++i) {
        shown = Windows() >= 2;
        SleepMs(50);
    }
    ASSERT_TRUE(shown) << "swayidle did not start the show: " << dir_.Read("swayidle.log");
    SleepMs(1'000);
    Key();
    for (int i = 0; i < 250 && !(fs::exists(code) && fs::exists(resumed)); ++i) SleepMs(20);
    EXPECT_EQ(ReadFile(code), "0\n") << "the show did not end with 0";
    EXPECT_TRUE(fs::exists(resumed)) << "swayidle's resume did not run (the show kept the session from idling)";
    idle.Stop();
}

}  // namespace
