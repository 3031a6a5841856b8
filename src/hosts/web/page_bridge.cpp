/*
 * Carries calls between the program and the page's JavaScript. The functions in web::page pass
 * numbers, text and pointers to small JavaScript bodies, which reach the program's memory through
 * the heap views. Input comes the other way: the page queues events and NextEvent takes them one
 * at a time. Wait and WaitForInput share one suspending call, told apart by the sign of its
 * argument.
 */
#include "hosts/web/page_bridge.h"

#include <emscripten.h>

#include "host/frame.h"
#include "host/host.h"

// Page is the page's own object (page/tesserium_page.js), in scope for these functions.

EM_JS(int, tesserium_query_bytes, (), { return lengthBytesUTF8(location.search); });

EM_JS(void, tesserium_query, (char* out, int bytes), { stringToUTF8(location.search, out, bytes); });

// At 01:02:03.456 this gives (62 * 60 + 3) * 100 + 45 = 372345.
EM_JS(double, tesserium_local_centis, (), {
    var d = new Date();
    return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 100 + Math.floor(d.getMilliseconds() / 10);
});

// The subarray is a view of the program's memory, not a copy, so a later render changes what it
// shows.
EM_JS(void, tesserium_draw, (const uint8_t* rgba, int count, int shownFrame),
      { Page.draw(HEAPU8.subarray(rgba, rgba + count), shownFrame != 0); });

// Fills fields (kind, shift, ctrl, alt, button, x, y) and the two strings; returns 0 when
// nothing is queued.
EM_JS(int, tesserium_next_event, (int* fields, double* at, char* key, char* code, int textBytes), {
    var e = Page.events.shift();
    if (!e) return 0;
    var f = fields >> 2;
    HEAP32[f] = e.kind;
    HEAP32[f + 1] = e.shift ? 1 : 0;
    HEAP32[f + 2] = e.ctrl ? 1 : 0;
    HEAP32[f + 3] = e.alt ? 1 : 0;
    HEAP32[f + 4] = e.button | 0;
    HEAP32[f + 5] = e.x | 0;
    HEAP32[f + 6] = e.y | 0;
    HEAPF64[at >> 3] = e.at;
    stringToUTF8(e.key || "", key, textBytes);
    stringToUTF8(e.code || "", code, textBytes);
    return 1;
});

// The await suspends the whole C++ call stack and lets the browser run; the caller resumes once
// the page's promise settles.
EM_ASYNC_JS(void, tesserium_wait, (double ms), { await Page.wait(ms); });

EM_JS(void, tesserium_tone, (double hz), { Page.tone(hz); });

EM_JS(void, tesserium_persist, (), { Page.persist(); });

EM_JS(void, tesserium_ended, (int exitCode), { Page.ended(exitCode); });

EM_JS(void, tesserium_show_error, (const char* text), { Page.showError(UTF8ToString(text)); });

// HEAP32 is indexed in 4-byte units, hence the byte address shifted by 2.
EM_JS(void, tesserium_room, (int* size), {
    var room = Page.room();
    HEAP32[size >> 2] = room.width;
    HEAP32[(size >> 2) + 1] = room.height;
});

EM_JS(void, tesserium_apply_layout, (int width, int height, int backingWidth, int backingHeight),
      { Page.applyLayout(width, height, backingWidth, backingHeight); });

namespace web::page {

std::string Query()
{
    // The length excludes the terminating zero that stringToUTF8 writes, so the buffer has one
    // byte more and the resize drops it again.
    const int bytes = tesserium_query_bytes();
    std::string query(static_cast<size_t>(bytes) + 1, '\0');
    tesserium_query(query.data(), bytes + 1);
    query.resize(static_cast<size_t>(bytes));
    return query;
}

uint64_t NowMicros() { return static_cast<uint64_t>(emscripten_get_now() * 1000.0); }

uint32_t LocalTimeOfDayCentis() { return static_cast<uint32_t>(tesserium_local_centis()) % host::CentisPerDay; }

void Draw(const uint8_t* rgba, bool shownFrame) { tesserium_draw(rgba, host::FramePixels * 4, shownFrame ? 1 : 0); }

bool NextEvent(PageEvent& event)
{
    // Longer names are cut to fit, with the terminating zero counted in the 64.
    constexpr int TextBytes = 64;
    int fields[7] = {};
    double at = 0;
    char key[TextBytes] = {};
    char code[TextBytes] = {};
    while (tesserium_next_event(fields, &at, key, code, TextBytes)) {
        // An event of unknown kind is dropped and the next one tried, so false means that the
        // queue is empty, not that an event was bad.
        if (fields[0] < 0 || fields[0] > static_cast<int>(PageEvent::Kind::Settle)) continue;
        event = PageEvent{};
        event.kind = static_cast<PageEvent::Kind>(fields[0]);
        event.shift = fields[1] != 0;
        event.ctrl = fields[2] != 0;
        event.alt = fields[3] != 0;
        event.button = fields[4];
        event.x = fields[5];
        event.y = fields[6];
        // A negative double has no defined conversion to unsigned, so such times become 0; 12.5 ms
        // becomes 12500.
        event.atMicros = at > 0 ? static_cast<uint64_t>(at * 1000.0) : 0;
        event.key = key;
        event.code = code;
        return true;
    }
    return false;
}

// A negative value would mean waiting for input, so a deadline already past is raised to 0.
void Wait(double ms) { tesserium_wait(ms < 0 ? 0 : ms); }

void WaitForInput() { tesserium_wait(-1); }

void Tone(uint32_t hz) { tesserium_tone(hz); }

void Persist() { tesserium_persist(); }

void Ended(int exitCode) { tesserium_ended(exitCode); }

void Halt()
{
    // Input ends a single wait, so the loop is what keeps this from returning.
    for (;;) WaitForInput();
}

void ShowError(const std::string& text) { tesserium_show_error(text.c_str()); }

void LayOut()
{
    int room[2] = {1, 1};
    tesserium_room(room);
    const PageLayout layout = LayOutPage(room[0], room[1]);
    tesserium_apply_layout(layout.width, layout.height, layout.backingWidth, layout.backingHeight);
}

}  // namespace web::page
