#include "hosts/common/windowed_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace host {
namespace {

// Files that keep what goes to standard error and hold no files.
class ErrorFiles final : public HostFiles {
public:
    int Open(const std::string&, Mode, FileError& error) override { return Fail(error); }
    int Create(const std::string&, FileError& error) override { return Fail(error); }
    int64_t Read(int, void*, uint32_t, FileError& error) override { return Fail(error); }
    int64_t Write(int, const void*, uint32_t, FileError& error) override { return Fail(error); }
    int64_t Seek(int, int64_t, FileError& error) override { return Fail(error); }
    int64_t Size(int, FileError& error) override { return Fail(error); }
    FileError Commit(int) override { return FileError::InvalidHandle; }
    FileError Close(int) override { return FileError::InvalidHandle; }
    FileError Remove(const std::string&) override { return FileError::FileNotFound; }
    FileError Rename(const std::string&, const std::string&) override { return FileError::FileNotFound; }
    std::vector<std::string> List(const std::string&) override { return {}; }
    void WriteStdout(const void*, uint32_t) override {}
    void WriteStderr(const void* bytes, uint32_t count) override { err.append(static_cast<const char*>(bytes), count); }

    std::string err;

private:
    static int Fail(FileError& error)
    {
        error = FileError::FileNotFound;
        return -1;
    }
};

// A platform in memory: its clock moves only in waits (to their end, or to the next
// scripted piece of news), its views record what they are shown, its sound device counts
// samples.
// A sound device that keeps what it is given.
class FakeSound final : public SoundOutput {
public:
    int Open() override
    {
        ++opens;
        open = sampleRate != 0;
        return sampleRate;
    }
    void Close() override
    {
        ++closes;
        open = false;
    }
    size_t Queued() override { return queuedNow; }
    bool Queue(std::span<const int16_t> samples, std::string&) override
    {
        EXPECT_TRUE(open) << "samples queued on a closed device";
        queued.insert(queued.end(), samples.begin(), samples.end());
        return true;
    }

    int sampleRate = 48'000;
    bool open = false;
    int opens = 0;
    int closes = 0;
    size_t queuedNow = 0;
    std::vector<int16_t> queued;
};

class FakeBackend final : public WindowBackend {
public:
    struct Shown {
        size_t view;
        bool whole;
        uint64_t atMicros;
        bool empty;  // no changes
    };

    FakeBackend(WindowEvents& events, size_t views) : events_(events), views_(views) {}

    uint64_t MonotonicMicros() override { return now; }
    uint32_t LocalTimeOfDayCentis() override { return localCentis; }
    size_t ViewCount() const override { return views_; }
    bool PresentView(size_t view, const IndexedFrame&, const FrameChanges& changes, bool whole,
                     std::string& error) override
    {
        shown.push_back(Shown{view, whole, now, changes.Empty()});
        if (failPresents == 0) return true;
        --failPresents;
        error = "the picture was refused";
        return false;
    }
    void Pump(uint64_t) override
    {
        ++pumps;
        while (!news.empty() && news.begin()->first <= now) {
            const std::function<void(WindowEvents&)> tell = news.begin()->second;
            news.erase(news.begin());
            tell(events_);
        }
    }
    bool Pointer(int& x, int& y) override
    {
        x = pointerX;
        y = pointerY;
        return true;
    }
    void Wait(uint64_t micros, bool awaitingKey) override
    {
        waits.push_back(micros);
        waitedForKey.push_back(awaitingKey);
        uint64_t until = now + std::min<uint64_t>(micros, 3'600'000'000);
        if (!news.empty()) until = std::min(until, std::max(now, news.begin()->first));
        now = until;
    }
    SoundOutput& Sound() override { return sound; }
    void Close() override { ++closes; }
    [[noreturn]] void EndProcess(int exitCode) override
    {
        throw std::runtime_error("ended " + std::to_string(exitCode));
    }

    // News at a time on the clock, for the pump after it.
    void At(uint64_t micros, std::function<void(WindowEvents&)> tell) { news.emplace(micros, std::move(tell)); }

    uint64_t now = 5'000'000;  // the platform's clock does not start at 0
    uint32_t localCentis = 1234;
    int pointerX = 100;
    int pointerY = 100;
    std::vector<Shown> shown;
    int failPresents = 0;
    int pumps = 0;
    std::vector<uint64_t> waits;
    std::vector<bool> waitedForKey;
    FakeSound sound;
    int closes = 0;
    std::multimap<uint64_t, std::function<void(WindowEvents&)>> news;

private:
    WindowEvents& events_;
    size_t views_;
};

// A windowed host on a fake backend, with a page of the adapter to hand it.
class WindowedRun {
public:
    explicit WindowedRun(const WindowedConfig& config = {}, size_t views = 2) : host(config, files), planes(0x10000)
    {
        auto made = std::make_unique<FakeBackend>(host, views);
        backend = made.get();
        host.Start(std::move(made));
    }

    // The page on display with its pixel 0 in colour `colour`, in a palette whose colour 1
    // is `red` (6 bits).
    Frame Page(uint8_t colour, uint8_t red = 63)
    {
        planes[0] = colour & 1 ? 0x80 : 0;
        palette[1] = Rgb6{red, 0, 0};
        return Frame(planes.data(), 0, true, palette);
    }
    uint64_t Now() { return host.NowMicros(); }
    // Every event that the PC takes now.
    std::vector<InputEvent> Take()
    {
        std::vector<InputEvent> events;
        InputEvent event;
        while (host.PollEvent(event)) events.push_back(event);
        return events;
    }
    size_t Presents(bool whole) const
    {
        size_t count = 0;
        for (const FakeBackend::Shown& s : backend->shown) count += s.whole == whole;
        return count;
    }

    ErrorFiles files;
    WindowedHost host;
    FakeBackend* backend = nullptr;
    std::vector<uint32_t> planes;
    std::array<Rgb6, 16> palette{};
};

bool IsKey(const InputEvent& event, uint8_t ascii, uint8_t scan)
{
    return event.kind == InputEvent::Kind::Key && event.ascii == ascii && event.scan == scan;
}

TEST(WindowedHost, StartsItsClockWithTheViewsAndShowsThemBlack)
{
    WindowedRun run;
    EXPECT_EQ(run.Now(), 0u);
    ASSERT_EQ(run.backend->shown.size(), 2u);
    EXPECT_TRUE(run.backend->shown[0].whole && run.backend->shown[1].whole);
    run.backend->now += 1'500;
    EXPECT_EQ(run.Now(), 1'500u);
}

// A page select shows at once in every view; a change between page selects waits for the
// next one, or for HoldMicros; a frame that changes nothing visible is not put at all.
TEST(WindowedHost, HoldsAChangeUntilThePageSelectOrHoldMicros)
{
    WindowedRun run;
    run.backend->shown.clear();
    run.host.Present(run.Page(1), PresentReason::PageSelect);
    ASSERT_EQ(run.backend->shown.size(), 2u);
    EXPECT_FALSE(run.backend->shown[0].whole || run.backend->shown[0].empty);

    run.host.Present(run.Page(1), PresentReason::PageSelect);  // nothing changed
    EXPECT_EQ(run.backend->shown.size(), 2u);

    run.host.Present(run.Page(1, 20), PresentReason::Update);  // new colours
    EXPECT_EQ(run.backend->shown.size(), 2u) << "held for the page select";
    run.host.Present(run.Page(1, 20), PresentReason::PageSelect);
    EXPECT_EQ(run.backend->shown.size(), 4u);

    // No page select follows: the wait ends when the hold is over, and the change shows.
    run.host.Present(run.Page(0), PresentReason::Update);
    const uint64_t heldAt = run.Now();
    run.host.Sleep(heldAt + 33'000, false);
    EXPECT_EQ(run.Now(), heldAt + WindowedHost::HoldMicros);
    run.host.Sleep(heldAt + 33'000, false);
    EXPECT_EQ(run.backend->shown.size(), 6u);
    EXPECT_EQ(run.Now(), heldAt + 33'000);

    run.host.Present(run.Page(0), PresentReason::Snapshot);
    EXPECT_EQ(run.backend->shown.size(), 6u) << "only a recording host takes snapshots";
}

TEST(WindowedHost, TypesASpaceAfterTheFramesAskedFor)
{
    WindowedConfig config;
    config.keyAfterFrames = 3;
    WindowedRun run(config);
    for (int frame = 1; frame <= 5; ++frame) {
        run.host.Present(run.Page(static_cast<uint8_t>(frame & 1)), PresentReason::PageSelect);
        const std::vector<InputEvent> events = run.Take();
        SCOPED_TRACE(frame);
        ASSERT_EQ(events.size(), frame == 3 ? 1u : 0u);
        if (frame == 3) {
            EXPECT_TRUE(IsKey(events[0], 0x20, 0x39));
        }
    }
}

// A quit request, and the end of the setup dialog, give an Esc at once and another every
// QuitKeyMicros, until the program ends; the waits end for them.
TEST(WindowedHost, AQuitRequestTypesEscUntilTheProgramEnds)
{
    WindowedRun run;
    run.backend->At(5'010'000, [](WindowEvents& events) { events.QuitRequested(); });
    run.host.Sleep(1'000'000, false);
    std::vector<uint64_t> escs;
    for (int i = 0; i < 200 && escs.size() < 3; ++i) {
        for (const InputEvent& event : run.Take()) {
            if (IsKey(event, 0x1B, 0x01)) escs.push_back(run.Now());
        }
        run.host.Sleep(1'000'000, false);
    }
    ASSERT_EQ(escs.size(), 3u);
    EXPECT_EQ(escs[0], 10'000u);
    EXPECT_EQ(escs[1] - escs[0], WindowedHost::QuitKeyMicros);
    EXPECT_EQ(escs[2] - escs[1], WindowedHost::QuitKeyMicros);
}

TEST(WindowedHost, SetupPressesPrintScreenAndEndsOnceTheDialogHasClosed)
{
    WindowedConfig config;
    config.setup = true;
    WindowedRun run(config);
    std::vector<InputEvent> events = run.Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::PrintScreen);
    run.host.Present(run.Page(1), PresentReason::PageSelect);  // the frame the dialog opens over
    EXPECT_TRUE(run.Take().empty());
    run.host.Sleep(std::numeric_limits<uint64_t>::max(), true);  // the dialog asks
    run.backend->now += 1'000;
    run.host.Present(run.Page(0), PresentReason::PageSelect);  // the show goes on
    events = run.Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(IsKey(events[0], 0x1B, 0x01));
}

// Presses reach the PC at once, releases after the shortest hold; motion counts once the
// pointer has settled and only beyond the threshold, measured on the whole desktop.
TEST(WindowedHost, HoldsShortClicksAndFiltersThePointer)
{
    WindowedRun run;
    run.backend->At(5'300'000, [](WindowEvents& events) {
        events.Button(1, true);
        events.Button(1, false);
    });
    run.host.Sleep(2'000'000, false);  // ends at the click
    std::vector<InputEvent> events = run.Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::MouseDown);
    const uint64_t pressed = run.Now();
    run.host.Sleep(pressed + 1'000'000, false);
    EXPECT_EQ(run.Now(), pressed + ButtonHold::MinimumMicros) << "the wait ends for the held release";
    events = run.Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::MouseUp);

    run.host.Sleep(600'000, false);  // the pointer has settled: its baseline is taken
    run.Take();
    run.host.Sleep(600'000, false);

    struct Case {
        int dx, dy;
        bool moves;
    };
    for (const Case c : {Case{3, -2, false}, Case{PointerFilter::Threshold + 1, 0, true}, Case{0, -40, true}}) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        const uint64_t at = run.backend->now + 1'000;
        run.backend->At(at, [&run, c](WindowEvents& events) {
            run.backend->pointerX += c.dx;
            run.backend->pointerY += c.dy;
            events.PointerMoved();
        });
        run.host.Sleep(run.Now() + 10'000, false);
        events = run.Take();
        ASSERT_EQ(events.size(), c.moves ? 1u : 0u);
        if (c.moves) {
            EXPECT_EQ(events[0].kind, InputEvent::Kind::MouseMove);
            EXPECT_NE(events[0].dx | events[0].dy, 0);
        }
    }
    // A view that changes size: for a while no motion counts.
    run.backend->At(run.backend->now + 1'000, [&run](WindowEvents& events) {
        events.PointerSettling();
        run.backend->pointerX += 300;
        events.PointerMoved();
    });
    run.host.Sleep(run.Now() + 10'000, false);
    EXPECT_TRUE(run.Take().empty());
}

// Lost contents draw every view whole at the next pump; a refused picture is reported
// once and drawn whole again.
TEST(WindowedHost, RedrawsEveryViewWholeAfterAChangeOrARefusal)
{
    WindowedRun run;
    run.backend->shown.clear();
    run.backend->At(run.backend->now + 500, [](WindowEvents& events) { events.ViewsChanged(); });
    run.host.Sleep(5'000, false);
    run.Take();
    EXPECT_EQ(run.Presents(true), 2u);

    run.backend->failPresents = 2;
    run.host.Present(run.Page(1), PresentReason::PageSelect);
    run.host.Present(run.Page(0), PresentReason::PageSelect);
    run.host.Sleep(run.Now() + 5'000, false);
    run.Take();
    EXPECT_EQ(run.Presents(true), 4u);
    EXPECT_EQ(run.files.err, "tesserium: the picture was refused\n");
}

// On demand, the device opens at the first tone with silence queued ahead of it, the tone
// follows as samples of its length, and the device closes after a second of silence.
TEST(WindowedHost, OpensTheSoundAtTheFirstToneAndClosesItAfterSilence)
{
    WindowedRun run;
    EXPECT_EQ(run.backend->sound.opens, 0);
    run.host.Tone(0);
    EXPECT_EQ(run.backend->sound.opens, 0) << "silence opens nothing";
    run.host.Tone(1000);
    ASSERT_TRUE(run.backend->sound.open);
    const size_t lead = 48'000 * WindowedHost::AudioLeadMicros / 1'000'000;
    EXPECT_EQ(run.backend->sound.queued.size(), lead);
    const uint64_t began = run.Now();
    run.host.Sleep(began + 5'000, false);
    EXPECT_LE(run.Now() - began, WindowedHost::ToneWaitMicros);
    run.host.Tone(0);
    for (int i = 0; i < 3; ++i) {
        run.host.Sleep(run.Now() + 20'000, false);
        run.Take();
    }
    size_t sounding = 0;
    for (size_t i = lead; i < run.backend->sound.queued.size(); ++i) sounding += run.backend->sound.queued[i] != 0;
    EXPECT_NEAR(static_cast<double>(sounding), 48'000 * 0.005, 2.0) << "5 ms of tone";

    for (int i = 0; i < 100 && run.backend->sound.open; ++i) {
        run.host.Sleep(run.Now() + 100'000, false);
        run.Take();
    }
    EXPECT_FALSE(run.backend->sound.open);
    EXPECT_EQ(run.backend->sound.closes, 1);
    EXPECT_GE(run.Now(), began + WindowedHost::AudioHoldMicros);
}

TEST(WindowedHost, OpensTheSoundAsConfiguredAndAsksARefusingDeviceOnce)
{
    struct Case {
        SoundDevice device;
        int rate;
        int opensAtStart;
        int opensAfterTwoTones;
    };
    for (const Case c : {Case{SoundDevice::Always, 44'100, 1, 1}, Case{SoundDevice::None, 48'000, 0, 0},
                         Case{SoundDevice::OnDemand, 0, 0, 1}, Case{SoundDevice::Always, 0, 1, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.device));
        WindowedConfig config;
        config.sound = c.device;
        ErrorFiles files;
        WindowedHost host(config, files);
        auto made = std::make_unique<FakeBackend>(host, 1);
        FakeBackend& backend = *made;
        backend.sound.sampleRate = c.rate;
        host.Start(std::move(made));
        EXPECT_EQ(backend.sound.opens, c.opensAtStart);
        host.Tone(1000);
        host.Tone(0);
        host.Tone(1000);
        EXPECT_EQ(backend.sound.opens, c.opensAfterTwoTones);
        EXPECT_EQ(backend.sound.queued.empty(), c.rate == 0 || c.device == SoundDevice::None);
    }
}

TEST(WindowedHost, TellsTheTimeOfDayFromTheStartTimeOrTheLocalTime)
{
    WindowedRun local;
    EXPECT_EQ(local.host.TimeOfDayCentis(), 1234u);
    WindowedConfig config;
    config.startCentis = CentisPerDay - 50;
    WindowedRun given(config);
    given.backend->now += 1'000'000;  // one second: past midnight
    EXPECT_EQ(given.host.TimeOfDayCentis(), 50u);
}

TEST(WindowedHost, ClosesTheBackendOnceAndEndsThroughIt)
{
    WindowedRun run;
    run.host.Tone(1000);
    run.host.Shutdown(0);
    run.host.Shutdown(0);
    EXPECT_EQ(run.backend->closes, 1);
    EXPECT_EQ(run.backend->sound.closes, 1);
    EXPECT_THROW(run.host.EndProcess(3), std::runtime_error);
}

}  // namespace
}  // namespace host
