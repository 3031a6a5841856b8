/*
 * Plays samples through the Win32 waveOut calls. Queue copies each batch into a block of its own
 * and hands it to the device; Reclaim frees the blocks that the device has marked as done, and
 * runs at the start of Queued and Queue, so no callback is needed.
 */
#include "hosts/windows/wave_out.h"

#include <mmsystem.h>

namespace host {

int WaveOut::Open()
{
    if (device_) return 0;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = Rate;
    format.wBitsPerSample = 16;
    // One channel of 16 bits makes 2 bytes a sample, hence 44,100 * 2 = 88,200 bytes a second.
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = Rate * 2;
    if (waveOutOpen(&device_, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        device_ = nullptr;
        return 0;
    }
    return Rate;
}

void WaveOut::Close()
{
    if (!device_) return;
    // The reset stops playback and marks the waiting blocks as done. Without it the device would
    // still hold them, and neither unpreparing nor closing would succeed.
    waveOutReset(device_);
    for (const std::unique_ptr<Block>& block : blocks_) {
        waveOutUnprepareHeader(device_, &block->header, sizeof block->header);
    }
    blocks_.clear();
    waveOutClose(device_);
    device_ = nullptr;
}

size_t WaveOut::Queued()
{
    Reclaim();
    size_t queued = 0;
    // A block counts in full until it is done, even when partly played.
    for (const std::unique_ptr<Block>& block : blocks_) queued += block->samples.size();
    return queued;
}

bool WaveOut::Queue(std::span<const int16_t> samples, std::string& error)
{
    // Without a device the samples are dropped and the call succeeds, so a missing output is no
    // error.
    if (!device_ || samples.empty()) return true;
    Reclaim();
    // The device keeps pointers to the header and the samples until it is done, so both live on
    // the heap, where they stay put as the deque grows and shrinks.
    auto block = std::make_unique<Block>();
    block->samples.assign(samples.begin(), samples.end());
    block->header.lpData = reinterpret_cast<LPSTR>(block->samples.data());
    block->header.dwBufferLength = static_cast<DWORD>(samples.size_bytes());
    if (waveOutPrepareHeader(device_, &block->header, sizeof block->header) != MMSYSERR_NOERROR) {
        error = "cannot queue sound on the wave output";
        return false;
    }
    if (waveOutWrite(device_, &block->header, sizeof block->header) != MMSYSERR_NOERROR) {
        waveOutUnprepareHeader(device_, &block->header, sizeof block->header);
        error = "cannot queue sound on the wave output";
        return false;
    }
    blocks_.push_back(std::move(block));
    return true;
}

void WaveOut::Reclaim()
{
    // Blocks finish in the order they were queued, so the first unfinished one ends the search.
    while (!blocks_.empty() && (blocks_.front()->header.dwFlags & WHDR_DONE)) {
        waveOutUnprepareHeader(device_, &blocks_.front()->header, sizeof blocks_.front()->header);
        blocks_.pop_front();
    }
}

}  // namespace host
