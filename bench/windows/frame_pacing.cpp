// The Win32 host's frame pacing: the show full screen, as tesserium.scr /s runs it, for a
// number of frames; then, past a warm-up, the time between shown frames on the host's clock
// and how late the host's waits end. A frame starts every 33 ticks of the timer (33.005 ms)
// and is shown at the monitor's next retrace (70 Hz), so shown frames come 2 or 3 retraces
// apart, 33.0 ms on average; a wait that ends a millisecond late misses the retrace, a
// millisecond long, and its frame comes 14.3 ms later.
//
//   frame_pacing [FRAMES]   (default 600, 20 s; the first 30 intervals are not counted)
//
// The program's library and settings stand beside the bench under its name, as beside any
// program. Prints one line: frames, their mean and longest interval, the waits, and how
// late they ended (mean, 99th percentile, most).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "driver/tesserium_main.h"
#include "hosts/common/common_options.h"
#include "hosts/windows/own_path.h"
#include "hosts/windows/settings_place.h"
#include "hosts/windows/win32_files.h"
#include "hosts/windows/windows_host.h"
#include "pc/machine.h"
#include "pc/pc.h"

namespace {

constexpr size_t WarmUp = 30;

// The Win32 host, with the moment of every page the show selects taken on its clock.
class TimedHost final : public host::Host {
public:
    explicit TimedHost(host::Host& inner) : inner_(inner) {}

    uint64_t NowMicros() override { return inner_.NowMicros(); }
    uint32_t TimeOfDayCentis() override { return inner_.TimeOfDayCentis(); }
    void Present(const host::Frame& shown, host::PresentReason reason) override
    {
        if (reason == host::PresentReason::PageSelect) shown_.push_back(inner_.NowMicros());
        inner_.Present(shown, reason);
    }
    void Tone(uint32_t hz) override { inner_.Tone(hz); }
    bool PollEvent(host::InputEvent& event) override { return inner_.PollEvent(event); }
    void Sleep(uint64_t untilMicros, bool awaitingKey) override
    {
        inner_.Sleep(untilMicros, awaitingKey);
        const uint64_t after = inner_.NowMicros();
        if (shown_.size() > WarmUp && after > untilMicros) late_.push_back(after - untilMicros);
    }
    host::HostFiles& Files() override { return inner_.Files(); }
    void Shutdown(int exitCode) override
    {
        inner_.Shutdown(exitCode);
        Report();
    }
    void EndProcess(int exitCode) override { inner_.EndProcess(exitCode); }

private:
    void Report()
    {
        std::vector<uint64_t> intervals;
        for (size_t i = WarmUp + 1; i < shown_.size(); ++i) intervals.push_back(shown_[i] - shown_[i - 1]);
        if (intervals.empty() || late_.empty()) {
            std::printf("frame_pacing: too few frames (%zu)\n", shown_.size());
            return;
        }
        uint64_t total = 0;
        for (const uint64_t interval : intervals) total += interval;
        const uint64_t longest = *std::max_element(intervals.begin(), intervals.end());
        std::sort(late_.begin(), late_.end());
        uint64_t lateTotal = 0;
        for (const uint64_t late : late_) lateTotal += late;
        std::printf(
            "frames %zu  mean %.3f ms  longest %.3f ms  waits %zu  late mean %.0f us  99%% %llu us  most %llu us\n",
            intervals.size(), static_cast<double>(total) / 1000.0 / static_cast<double>(intervals.size()),
            static_cast<double>(longest) / 1000.0, late_.size(),
            static_cast<double>(lateTotal) / static_cast<double>(late_.size()),
            static_cast<unsigned long long>(late_[late_.size() * 99 / 100]),
            static_cast<unsigned long long>(late_.back()));
        std::fflush(stdout);
    }

    host::Host& inner_;
    std::vector<uint64_t> shown_;
    std::vector<uint64_t> late_;  // how long after its moment each wait ended
};

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const uint32_t frames = argc > 1 ? static_cast<uint32_t>(_wtoi(argv[1])) : 600;
    const std::string programPath = host::OwnProgramPath();
    host::Win32Files files(host::ChooseSaverSettingsPlace(
        programPath, {"", [](const std::string&) { return true; }, [](const std::string&) { return true; }}));
    host::WindowsConfig config;
    config.mode = host::SaverMode::Show;
    config.keyAfterFrames = frames + static_cast<uint32_t>(WarmUp) + 1;
    std::string error;
    const std::unique_ptr<host::WindowedHost> windows = host::OpenWindowsHost(config, files, error);
    if (!windows) {
        std::printf("frame_pacing: %s\n", error.c_str());
        return 1;
    }
    TimedHost timed(*windows);
    pc::Machine machine(timed, host::MachineConfigFor(host::MachineOptions{}, programPath, false));
    pc::Bind(&machine);
    machine.Terminate(TesseriumMain());
}
