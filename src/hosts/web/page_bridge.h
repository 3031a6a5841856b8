// The page side of the web host: the few calls into the page's JavaScript (page/
// tesserium_page.js) that draw, sound, wait and report. Browser-only.
#pragma once

#include <cstdint>
#include <string>

#include "hosts/web/page_layout.h"
#include "hosts/web/web_input.h"

namespace web::page {

// The page address's query, with its '?' (or "").
std::string Query();

// Microseconds on the page's monotonic clock (performance.now).
uint64_t NowMicros();
// The browser's local time of day in hundredths of a second since midnight.
uint32_t LocalTimeOfDayCentis();

// Puts 640x350 RGBA pixels on the canvas; shownFrame counts one shown frame.
void Draw(const uint8_t* rgba, bool shownFrame);

// Takes the oldest input the page has queued.
bool NextEvent(PageEvent& event);

// Yields to the browser until ms milliseconds have passed or input arrives; ms <= 0
// yields once, to the next turn of the event loop.
void Wait(double ms);
// Yields until input arrives.
void WaitForInput();

// The speaker: a square wave of hz, 0 = silence.
void Tone(uint32_t hz);

// Copies the program's directory to the browser's lasting storage.
void Persist();

// The page shows that the show has ended, with the exit code.
void Ended(int exitCode);
// The end of the program: a page cannot exit, so it yields to the browser for good
// (the page takes no more input once the show has ended).
[[noreturn]] void Halt();
// The page shows a message instead of the show.
void ShowError(const std::string& text);

// Lays the picture out in the room the page has for it (page_layout.h).
void LayOut();

}  // namespace web::page
