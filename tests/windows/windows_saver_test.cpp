// tesserium.scr under Wine on a virtual X server without a window manager, as the screen
// saver settings of Windows start it: the host's own unit tests, the show full screen as
// the headless recorder's frames scaled to 4:3, what ends it and what does not, one show at
// a time, the setup dialog's answers saved, the preview drawn into a parent window until
// that window goes. The Wine prefix lives in the cross build's folder; Wine's server is
// started first, with its output to /dev/null, and stopped at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/desktop_session.h"
#include "e2e/program_folder.h"
#include "hosts/common/picture_scaler.h"

namespace {

namespace fs = std::filesystem;
using desktop::Child;
using desktop::Session;
using desktop::SleepMs;
using desktop::Which;

const std::string WindowsBuild = TESSERIUM_WINDOWS_BUILD;
std::string Saver() { return WindowsBuild + "/tesserium.scr"; }

// No start-up pause, no intro, nothing reseeded from the clock: the show at once, with the
// frames of a headless run from the same start time.
constexpr const char* QuickIni = desktop::QuickIni;

using Env = std::vector<std::pair<std::string, std::string>>;

// Wine's environment: the prefix in the cross build, no debugging output, this test's home
// (where ALSA finds its configuration).
Env WineEnv(const std::string& home)
{
    return {{"WINEPREFIX", WindowsBuild + "/wine-prefix"}, {"WINEDEBUG", "-all"}, {"HOME", home}};
}

// A recorded frame as the scaler takes it.
struct RecordedFrame {
    std::vector<uint8_t> colours;
    std::array<uint32_t, 16> palette{};
};

// The picture the frame makes at width x height, as the desktop host's scaler draws it.
std::vector<uint32_t> Scaled(const RecordedFrame& frame, int width, int height)
{
    host::PictureScaler scaler;
    scaler.Resize(width, height);
    std::vector<uint32_t> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    scaler.Scale(host::IndexedFrame{frame.colours.data(), frame.palette}, 0, height - 1, out.data(), width);
    return out;
}

// A screenshot, RGB, 8 bits a channel.
struct Shot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

std::optional<Shot> ReadPpm(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    Shot shot;
    int depth = 0;
    if (!(file >> magic >> shot.width >> shot.height >> depth) || magic != "P6" || depth != 255) return std::nullopt;
    file.get();
    shot.rgb.resize(static_cast<size_t>(shot.width) * shot.height * 3);
    if (!file.read(reinterpret_cast<char*>(shot.rgb.data()), static_cast<std::streamsize>(shot.rgb.size())))
        return std::nullopt;
    return shot;
}

// The share of the picture's pixels (every step-th along both axes) at (left, top) of the
// shot that differ from the expected picture by more than 2 in a channel.
double Mismatch(const std::vector<uint32_t>& expected, int width, int height, const Shot& shot, int left, int top,
                int step)
{
    int64_t checked = 0;
    int64_t wrong = 0;
    for (int y = 0; y < height; y += step) {
        for (int x = 0; x < width; x += step) {
            const uint32_t want = expected[static_cast<size_t>(y) * width + x];
            const uint8_t* got = shot.At(left + x, top + y);
            const int channels[] = {static_cast<int>(want >> 16 & 0xFF), static_cast<int>(want >> 8 & 0xFF),
                                    static_cast<int>(want & 0xFF)};
            bool differs = false;
            for (int c = 0; c < 3; ++c) differs |= std::abs(channels[c] - got[c]) > 2;
            ++checked;
            wrong += differs;
        }
    }
    return static_cast<double>(wrong) / static_cast<double>(checked);
}

class WindowsSaver : public testing::Test {
protected:
    // Wine's server for the suite, on the X server that the suite has started, or a reason
    // to skip every test of it.
    static void StartWine()
    {
        home_ = session_->Dir() / "home";
        fs::create_directories(home_);
        Sound("null");
        // The server stays up between the programs (-p); its first program boots the prefix.
        Child server;
        server.Start({Which("wineserver"), "-p"}, home_, WineEnv(home_));
        server.Wait(30'000);
        Child boot;
        boot.Start({Which("wine"), "wineboot", "-i"}, home_, WineEnv(home_));
        if (boot.Wait(300'000) != 0) broken_ = "Wine did not start its prefix in " + WindowsBuild + "/wine-prefix";
    }

    // Whether the suite can run; skip_ says why not.
    static bool CanRun(const std::vector<std::string>& tools)
    {
        skip_.clear();
        broken_.clear();
        if (!fs::exists(Saver())) {
            skip_ = "no saver at " + Saver() + " (make windows builds it)";
            return false;
        }
        const std::string missing = desktop::MissingTools(tools);
        if (!missing.empty()) skip_ = "not installed:" + missing + " (make test installs them)";
        return skip_.empty();
    }

    static void TearDownTestSuite()
    {
        if (!home_.empty()) {
            Child stop;
            stop.Start({Which("wineserver"), "-k"}, home_, WineEnv(home_));
            stop.Wait(30'000);
            Child gone;  // the next suite's server is a new one
            gone.Start({Which("wineserver"), "-w"}, home_, WineEnv(home_));
            gone.Wait(30'000);
        }
        home_.clear();
        if (xorg_) xorg_->Stop();
        xorg_.reset();
        delete session_;
        session_ = nullptr;
    }

    void SetUp() override
    {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        if (!broken_.empty()) FAIL() << broken_;
    }

    // Where ALSA sends the sound of the programs started next: "null", or a WAV file.
    static void Sound(const std::string& wavPath)
    {
        std::ofstream(home_ + "/.asoundrc")
            << (wavPath == "null"
                    ? "pcm.!default { type null }\n"
                    : "pcm.!default { type file slave.pcm \"null\" file \"" + wavPath + "\" format \"wav\" }\n");
    }

    // A folder of the session holding the saver (or program, under its name) and the settings.
    static std::string Install(const std::string& folder, const std::string& ini, const std::string& program = Saver(),
                               const std::string& name = "tesserium.scr")
    {
        const std::string dir = session_->Dir() / folder;
        fs::create_directories(dir);
        fs::copy_file(program, dir + "/" + name, fs::copy_options::overwrite_existing);
        if (!ini.empty()) std::ofstream(dir + "/tesserium.ini", std::ios::binary) << ini;
        return dir;
    }

    // Starts wine with the program of dir and args; its output in dir/out.txt, dir/err.txt.
    static void Launch(Child& child, const std::string& dir, const std::vector<std::string>& args,
                       const std::string& name = "tesserium.scr")
    {
        std::vector<std::string> argv{Which("wine"), dir + "/" + name};
        argv.insert(argv.end(), args.begin(), args.end());
        child.Start(argv, dir, WineEnv(home_), dir + "/out.txt", dir + "/err.txt");
    }

    // The visible X windows named Tesserium, once there are `count` of them.
    static std::vector<unsigned long> WaitForWindows(Child& child, size_t count = 1, int timeoutMs = 30'000)
    {
        const auto until = desktop::Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (desktop::Clock::now() < until && child.Running()) {
            const ProgramRun found = session_->Tool("xdotool", {"search", "--onlyvisible", "--name", "^Tesserium$"});
            std::vector<unsigned long> windows;
            std::istringstream lines(found.out);
            for (unsigned long id = 0; lines >> id;) windows.push_back(id);
            if (windows.size() >= count) return windows;
            SleepMs(100);
        }
        return {};
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    static void Xdotool(const std::vector<std::string>& args)
    {
        const ProgramRun run = session_->Tool("xdotool", args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }

    // Headless frames of the native program from the start time the saver is given and the
    // next hundredths (its start-up may read a later time when it seeds), recorded once.
    static const std::vector<RecordedFrame>& Frames()
    {
        static std::vector<RecordedFrame> frames;
        if (!frames.empty()) return frames;
        const std::string dir = session_->Dir() / "headless";
        CopyProgram(dir, ProgramLibrary::Default);
        std::ofstream(dir + "/tesserium.ini", std::ios::binary) << QuickIni;
        constexpr int Count = 150;
        for (const char* time : {"12:00:00.00", "12:00:00.01", "12:00:00.02", "12:00:00.03", "12:00:00.04"}) {
            const std::string record = dir + "/record-" + time;
            fs::create_directories(record);
            const ProgramRun run =
                RunProgram(dir + "/tesserium",
                           {"--headless", "--time", time, "--record", record, "--frames", std::to_string(Count)}, dir);
            EXPECT_EQ(run.exitCode, 0) << run.err;
            for (int i = 1; i <= Count; ++i) {
                const Picture picture = ReadPicture(Recorded(record, "frame", i));
                if (picture.Empty()) break;
                RecordedFrame frame;
                frame.colours = picture.pixels;
                for (size_t c = 0; c < 16 && c < picture.palette.size(); ++c) {
                    const PaletteEntry& p = picture.palette[c];
                    frame.palette[c] = 0xFF000000u | uint32_t{p.red} << 16 | uint32_t{p.green} << 8 | p.blue;
                }
                frames.push_back(std::move(frame));
            }
        }
        return frames;
    }

    // How closely the best of the recorded frames, scaled to the rectangle, matches the shot
    // there: found on a coarse grid, then compared whole.
    static double BestMismatch(const Shot& shot, const host::PictureRect& rect)
    {
        double bestCoarse = 2;
        std::vector<uint32_t> best;
        for (const RecordedFrame& frame : Frames()) {
            std::vector<uint32_t> expected = Scaled(frame, rect.width, rect.height);
            const double coarse = Mismatch(expected, rect.width, rect.height, shot, rect.x, rect.y, 5);
            if (coarse < bestCoarse) {
                bestCoarse = coarse;
                best = std::move(expected);
            }
        }
        if (best.empty()) return 1;
        return Mismatch(best, rect.width, rect.height, shot, rect.x, rect.y, 1);
    }

    // Waits until the show draws (a few hundred pixels lit on screen): from then on it reads
    // the mouse, and whatever moved before has become its starting point.
    static bool WaitForShow(int timeoutMs = 30'000)
    {
        const auto until = desktop::Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (desktop::Clock::now() < until) {
            if (const std::optional<Shot> shot = Screenshot()) {
                int lit = 0;
                for (size_t i = 0; i < shot->rgb.size(); i += 3)
                    lit += shot->rgb[i] + shot->rgb[i + 1] + shot->rgb[i + 2] > 0;
                if (lit > 300) return true;
            }
            SleepMs(100);
        }
        return false;
    }

    static std::optional<Shot> Screenshot()
    {
        const std::string png = home_ + "/shot.png";
        const std::string ppm = home_ + "/shot.ppm";
        const ProgramRun run = session_->Tool("import", {"-window", "root", "png:" + png});
        if (run.exitCode != 0) return std::nullopt;
        const ProgramRun convert = session_->Tool("convert", {png, "-depth", "8", "ppm:" + ppm});
        if (convert.exitCode != 0) return std::nullopt;
        return ReadPpm(ppm);
    }

    static inline std::string skip_;    // the suite cannot run here
    static inline std::string broken_;  // the suite's Wine does not start
    static inline Session* session_ = nullptr;
    static inline std::string home_;
    static inline std::unique_ptr<Child> xorg_;  // the two monitors' X server
};

// One monitor of 1280x1024 on Xvfb.
class OneMonitor : public WindowsSaver {
protected:
    static void SetUpTestSuite()
    {
        if (!CanRun({"wine", "wineserver", "Xvfb", "xdotool", "import", "convert"})) return;
        session_ = new Session;
        session_->Start(1280, 1024, false);
        StartWine();
    }
};

// Two monitors side by side, 1280x1024 and 1024x768, on Xorg's dummy video driver.
class TwoMonitors : public WindowsSaver {
protected:
    static void SetUpTestSuite()
    {
        if (!CanRun({"wine", "wineserver", "Xorg", "xrandr", "xdotool", "import", "convert"})) return;
        if (geteuid() != 0) {
            skip_ = "Xorg runs its dummy screens here only as root";
            return;
        }
        session_ = new Session;
        const std::string conf = session_->Dir() / "xorg.conf";
        std::ofstream(conf)
            << "Section \"Device\"\n  Identifier \"dummy\"\n  Driver \"dummy\"\n  VideoRam 256000\n"
               "EndSection\n"
               "Section \"Monitor\"\n  Identifier \"monitor\"\n  HorizSync 5.0-1000.0\n"
               "  VertRefresh 5.0-200.0\nEndSection\n"
               "Section \"Screen\"\n  Identifier \"screen\"\n  Device \"dummy\"\n  Monitor \"monitor\"\n"
               "  DefaultDepth 24\n  SubSection \"Display\"\n    Depth 24\n    Virtual 2304 1024\n"
               "  EndSubSection\nEndSection\n";
        xorg_ = std::make_unique<Child>();
        const std::optional<std::string> display = desktop::StartXServer(
            *xorg_,
            {Which("Xorg"), "-config", conf, "-noreset", "-nolisten", "tcp", "-logfile", session_->Dir() / "xorg.log"},
            session_->Dir().Path(), session_->Dir() / "xorg.err", 20'000);
        if (!display) {
            skip_ = "Xorg with the dummy driver did not start: " + session_->Dir().Read("xorg.err");
            return;
        }
        setenv("DISPLAY", display->c_str(), 1);
        const ProgramRun add = session_->Tool("xrandr", {"--addmode", "DUMMY1", "1024x768"});
        const ProgramRun layout = session_->Tool("xrandr", {"--output", "DUMMY0", "--mode", "1280x1024", "--output",
                                                            "DUMMY1", "--mode", "1024x768", "--right-of", "DUMMY0"});
        // Wine reads the outputs as the server last probed them: a full query probes them.
        const ProgramRun probe = session_->Tool("xrandr", {});
        if (add.exitCode != 0 || layout.exitCode != 0 || probe.exitCode != 0) {
            skip_ = "xrandr could not set up two monitors: " + add.err + layout.err + probe.err;
            return;
        }
        StartWine();
    }
};

TEST_F(OneMonitor, TheHostsUnitTestsPassUnderWine)
{
    const std::string dir = session_->Dir() / "unit";
    fs::create_directories(dir);
    Child tests;
    tests.Start({Which("wine"), WindowsBuild + "/src/hosts/windows/tesserium_windows_tests.exe"}, dir, WineEnv(home_),
                dir + "/out.txt", dir + "/err.txt");
    const std::optional<int> code = tests.Wait(120'000);
    std::ifstream file(dir + "/out.txt", std::ios::binary);
    const std::string out((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("[  PASSED  ]"), std::string::npos) << out;
    EXPECT_NE(out.find("\r\n"), std::string::npos);  // a Windows program's lines
}

TEST_F(OneMonitor, TheShowFillsEveryMonitorWithTheHeadlessFrameAt4By3)
{
    const std::string dir = Install("picture", QuickIni);
    const host::PictureRect rect = host::FitPicture(1280, 1024);
    ASSERT_EQ(rect, (host::PictureRect{0, 32, 1280, 960}));
    // A start-up slowed by a loaded machine may seed the show from a later time than the
    // recordings cover: a run whose picture matches no recorded frame is started again, up
    // to three times. A shot of a loaded machine may also fall while a picture is being
    // put, part the last one and part the next: up to three are taken of each run.
    double mismatch = 1;
    for (int run = 0; run < 3 && mismatch >= 0.001; ++run) {
        Child saver;
        Launch(saver, dir, {"/s", "--time", "12:00:00.00"});
        ASSERT_EQ(WaitForWindows(saver).size(), 1u) << "no window";
        ASSERT_TRUE(WaitForShow()) << "nothing drawn";
        for (int take = 0; take < 3 && mismatch >= 0.001; ++take) {
            const std::optional<Shot> shot = Screenshot();
            ASSERT_TRUE(shot.has_value());
            ASSERT_EQ(shot->width, 1280);
            ASSERT_EQ(shot->height, 1024);
            // Above and below the picture, black.
            for (int y = 0; y < 1024; ++y) {
                if (y >= rect.y && y < rect.y + rect.height) continue;
                for (int x = 0; x < 1280; ++x) {
                    const uint8_t* p = shot->At(x, y);
                    ASSERT_EQ(p[0] + p[1] + p[2], 0) << "bar pixel " << x << "," << y;
                }
            }
            mismatch = BestMismatch(*shot, rect);
        }
        Xdotool({"key", "x"});
        EXPECT_EQ(saver.Wait(10'000), 0);
    }
    EXPECT_LT(mismatch, 0.001);
}

TEST_F(OneMonitor, AKeyAClickAndARealMoveEndTheShowWithExitZeroANudgeDoesNot)
{
    struct Case {
        std::string what;
        std::vector<std::string> input;  // xdotool's arguments
        bool ends;
    };
    for (const Case& c : {
             Case{"a key", {"key", "x"}, true},
             Case{"a click", {"click", "1"}, true},
             Case{"a 30-pixel move", {"mousemove_relative", "--", "30", "0"}, true},
             Case{"a 2-pixel nudge", {"mousemove_relative", "--", "2", "0"}, false},
         }) {
        SCOPED_TRACE(c.what);
        const std::string dir = Install("input", QuickIni);
        Xdotool({"mousemove", "640", "512"});
        Child saver;
        Launch(saver, dir, {"/s"});
        ASSERT_EQ(WaitForWindows(saver).size(), 1u) << "no window";
        ASSERT_TRUE(WaitForShow()) << "nothing drawn";
        SleepMs(700);  // past the settle time after the windows appear
        ASSERT_TRUE(saver.Running());
        Xdotool(c.input);
        if (c.ends) {
            EXPECT_EQ(saver.Wait(10'000), 0);
            continue;
        }
        EXPECT_FALSE(saver.Wait(1'500).has_value()) << "a nudge ended the show";
        Xdotool({"key", "space"});
        EXPECT_EQ(saver.Wait(10'000), 0);
    }
}

TEST_F(OneMonitor, ASecondShowWhileOneRunsDoesNothing)
{
    const std::string dir = Install("twice", QuickIni);
    Child first;
    Launch(first, dir, {"/s"});
    ASSERT_EQ(WaitForWindows(first).size(), 1u) << "no window";
    const std::string second = Install("twice-second", QuickIni);
    Child again;
    Launch(again, second, {"/s"});
    EXPECT_EQ(again.Wait(30'000), 0);
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(WaitForWindows(first).size(), 1u);
    SleepMs(800);
    Xdotool({"key", "space"});
    EXPECT_EQ(first.Wait(10'000), 0);
}

TEST_F(OneMonitor, TheSetupDialogSavesTheAnswersTypedIntoIt)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{"/c"}, std::vector<std::string>{}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        const std::string dir = Install(args.empty() ? "setup-bare" : "setup", QuickIni);
        Child saver;
        Launch(saver, dir, args);
        ASSERT_EQ(WaitForWindows(saver).size(), 1u) << "no window";
        ASSERT_TRUE(WaitForShow()) << "no dialog drawn";
        SleepMs(300);
        // No intro, the settings line on, no explosions, objects held 800 frames, morphs of 4.
        Xdotool({"key", "--delay", "100", "n", "y", "Return", "Return", "Return", "n", "8", "0", "0", "Return", "n",
                 "4", "Return"});
        EXPECT_EQ(saver.Wait(10'000), 0) << "the dialog closed, and the setup run goes on";
        std::ifstream file(dir + "/tesserium.ini", std::ios::binary);
        const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(saved,
                  "[SETUP]\r\nWaitAtStartup=0\r\nIntroMessage=OFF\r\nDisplayInfo=ON\r\nBigPixels=OFF\r\n"
                  "ChangePalette=OFF\r\nChaoticMorph=OFF\r\nExplosions=OFF\r\nNameNoise=OFF\r\nObjectDuration=800\r\n"
                  "RandomMorphDuration=OFF\r\nMorphDuration=4\r\n");
    }
}

TEST_F(OneMonitor, ThePreviewDrawsIntoItsParentUntilTheParentIsDestroyed)
{
    const std::string dir = Install("preview", QuickIni, WindowsBuild + "/tests/preview_fixture.exe", "tesserium.exe");
    fs::copy_file(DefaultLibrary(), dir + "/tesserium.lib", fs::copy_options::overwrite_existing);
    Child fixture;
    Launch(fixture, dir, {"preview.ppm", "320", "240", "3000"}, "tesserium.exe");
    EXPECT_EQ(fixture.Wait(60'000), 0) << "the preview did not end with its parent";
    const std::optional<Shot> shot = ReadPpm(dir + "/preview.ppm");
    ASSERT_TRUE(shot.has_value());
    ASSERT_EQ(shot->width, 320);
    ASSERT_EQ(shot->height, 240);
    EXPECT_LT(BestMismatch(*shot, host::PictureRect{0, 0, 320, 240}), 0.01);
}

}  // namespace

TEST_F(OneMonitor, ARejectedNumberInTheDialogIsOneClickOf5MsAt1000Hz)
{
    const std::string dir = Install("sound", QuickIni);
    const std::string wav = dir + "/sound.wav";
    Sound(wav);
    Child saver;
    Launch(saver, dir, {"/s"});
    ASSERT_EQ(WaitForWindows(saver).size(), 1u) << "no window";
    ASSERT_TRUE(WaitForShow()) << "nothing drawn";
    Xdotool({"key", "Print"});
    SleepMs(600);
    // Keep the six yes/no answers, then 999 for the object duration: refused with a click.
    Xdotool(
        {"key", "--delay", "100", "Return", "Return", "Return", "Return", "Return", "Return", "9", "9", "9", "Return"});
    SleepMs(400);
    Xdotool({"key", "Escape"});
    SleepMs(400);
    Xdotool({"key", "space"});
    ASSERT_EQ(saver.Wait(10'000), 0);
    Sound("null");

    // ALSA's file plugin writes what Wine's waveOut plays: a WAV file of the saver's format.
    std::ifstream file(wav, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 44u);
    const auto word = [&](size_t at) {
        return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
    };
    ASSERT_EQ(word(20), 1);  // PCM
    ASSERT_EQ(word(22), 1);  // mono
    const int rate = word(24) | word(26) << 16;
    ASSERT_EQ(word(34), 16);
    std::vector<int16_t> samples((bytes.size() - 44) / 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(word(44 + 2 * i));
    // Runs of sound, apart by more than a few periods of silence.
    std::vector<std::pair<size_t, size_t>> bursts;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == 0) continue;
        if (bursts.empty() || i - bursts.back().second > static_cast<size_t>(rate / 200)) bursts.emplace_back(i, i);
        bursts.back().second = i;
    }
    ASSERT_EQ(bursts.size(), 1u);
    const auto [first, last] = bursts.front();
    const double ms = static_cast<double>(last - first + 1) * 1000.0 / rate;
    EXPECT_GE(ms, 4.9);
    EXPECT_LE(ms, 7.0);
    // A square wave of 1000 Hz changes level every half-millisecond.
    std::vector<size_t> edges;
    for (size_t i = first + 1; i <= last + 1 && i < samples.size(); ++i) {
        if (samples[i] != samples[i - 1]) edges.push_back(i);
    }
    ASSERT_GE(edges.size(), 10u);
    for (size_t i = 1; i + 1 < edges.size(); ++i) {
        const double halfMs = static_cast<double>(edges[i] - edges[i - 1]) * 1000.0 / rate;
        EXPECT_NEAR(halfMs, 0.5, 1000.0 / rate) << "half-period " << i;
    }
}

TEST_F(TwoMonitors, TheShowCoversBothMonitorsAndAMoveOnTheSecondEndsIt)
{
    const std::string dir = Install("two", QuickIni);
    // A start-up slowed by a loaded machine may seed the show from a later time than the
    // recordings cover: a run whose pictures match no recorded frame is started again, up
    // to three times.
    const host::PictureRect rects[] = {{0, 32, 1280, 960}, {1280, 0, 1024, 768}};
    double mismatch[] = {1, 1};
    for (int run = 0; run < 3 && std::max(mismatch[0], mismatch[1]) >= 0.001; ++run) {
        Xdotool({"mousemove", "1800", "400"});
        Child saver;
        Launch(saver, dir, {"/s", "--time", "12:00:00.00"});
        ASSERT_EQ(WaitForWindows(saver, 2).size(), 2u) << "not a window on each monitor: " << Read(dir + "/err.txt");
        ASSERT_TRUE(WaitForShow()) << "nothing drawn";
        SleepMs(700);
        const std::optional<Shot> shot = Screenshot();
        ASSERT_TRUE(saver.Running());
        Xdotool({"mousemove_relative", "--", "30", "0"});
        EXPECT_EQ(saver.Wait(10'000), 0);
        ASSERT_TRUE(shot.has_value());
        ASSERT_EQ(shot->width, 2304);
        ASSERT_EQ(shot->height, 1024);
        // Each monitor shows the show at 4:3 in its own size.
        for (size_t i = 0; i < std::size(rects); ++i) mismatch[i] = BestMismatch(*shot, rects[i]);
    }
    for (size_t i = 0; i < std::size(rects); ++i) {
        EXPECT_LT(mismatch[i], 0.001) << "monitor at " << rects[i].x;
    }
}
