// The speaker through SDL's disk audio driver, which writes what the device plays to a
// file: a rejected number entry in the setup dialog is one click of 5 ms at 1000 Hz.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/desktop_session.h"

namespace {

using desktop::Child;
using desktop::DesktopRun;
using desktop::Needs;

constexpr int Rate = 48'000;  // what the host asks for; the disk driver takes it as it is

std::vector<int16_t> ReadSamples(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] =
            static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    }
    return samples;
}

struct Burst {
    size_t first = 0;  // sample index
    size_t last = 0;
    std::vector<size_t> edges;  // where the wave changes level, the start and end included
};

// Runs of sound separated by at least 10 ms of silence.
std::vector<Burst> Bursts(const std::vector<int16_t>& samples)
{
    std::vector<Burst> bursts;
    const size_t gap = Rate / 100;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == 0) continue;
        if (bursts.empty() || i - bursts.back().last > gap) bursts.push_back(Burst{i, i, {}});
        bursts.back().last = i;
    }
    for (Burst& burst : bursts) {
        for (size_t i = burst.first; i <= burst.last + 1 && i < samples.size(); ++i) {
            if (samples[i] != samples[i - 1]) burst.edges.push_back(i);
        }
    }
    return bursts;
}

TEST_F(DesktopRun, ARejectedNumberIsOneClickOf5MsAt1000Hz)
{
    if (desktop::SanitizerBuild) GTEST_SKIP() << "judged by the clock: in the optimised build only";
    if (Lacks(Needs::Dialog)) return;
    const std::string audio = session_.Dir() / "audio.raw";
    Child program;
    Launch(program, {"--window"}, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio}});
    Key({"Print"});
    desktop::SleepMs(600);
    // Keep the six yes/no answers, then 999 for the object duration: refused with a click.
    Key({"Return", "Return", "Return", "Return", "Return", "Return", "9", "9", "9", "Return"});
    desktop::SleepMs(300);
    Key({"Escape"});
    desktop::SleepMs(300);
    Key({"space"});
    ASSERT_EQ(program.Wait(5'000), 0);

    const std::vector<Burst> bursts = Bursts(ReadSamples(audio));
    ASSERT_EQ(bursts.size(), 1u);
    const Burst& click = bursts.front();
    const double ms = (click.last - click.first + 1) * 1000.0 / Rate;
    EXPECT_GE(ms, 4.9);
    EXPECT_LE(ms, 7.0);
    // A square wave of 1000 Hz changes level every 24 samples: every half-period but the
    // last (cut where the tone stopped) is 24 samples long.
    ASSERT_GE(click.edges.size(), 10u);
    for (size_t i = 1; i + 1 < click.edges.size(); ++i) {
        EXPECT_EQ(click.edges[i] - click.edges[i - 1], 24u) << "half-period " << i;
    }
}

// The disk driver writes what the device plays, silence too, for as long as the device is
// open: the file grows while it is open and not at all once it is closed.
TEST_F(DesktopRun, TheSoundDeviceOpensAtTheFirstToneAndClosesAfterASecondOfSilence)
{
    if (Lacks(Needs::Dialog)) return;
    const std::string audio = session_.Dir() / "audio.raw";
    Child program;
    Launch(program, {"--window"}, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio}});
    desktop::SleepMs(500);
    EXPECT_FALSE(std::filesystem::exists(audio)) << "a silent show opened the sound device";

    Key({"Print"});
    desktop::SleepMs(600);
    Key({"Return", "Return", "Return", "Return", "Return", "Return", "9", "9", "9", "Return"});  // a click
    // Once closed, the file keeps its size; a device left open would grow it forever.
    uintmax_t before = 0;
    bool closed = false;
    for (int i = 0; i < 40 && !closed; ++i) {
        desktop::SleepMs(500);
        const uintmax_t size = std::filesystem::exists(audio) ? std::filesystem::file_size(audio) : 0;
        closed = size > 0 && size == before;
        before = size;
    }
    EXPECT_TRUE(closed) << "the sound device stayed open";
    EXPECT_EQ(Bursts(ReadSamples(audio)).size(), 1u);
    Key({"Escape"});
    desktop::SleepMs(300);
    Key({"space"});
    EXPECT_EQ(program.Wait(5'000), 0);
}

}  // namespace
