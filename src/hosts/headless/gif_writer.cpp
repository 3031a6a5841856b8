/*
 * Turns frames of 16 colours into a looping GIF, each stored only as the rectangle that differs
 * from the one before. A frame's delay is known only when its successor arrives, so AddFrame first
 * flushes the waiting frame and then stores the new one; Finish flushes the last. Inside Encoder,
 * next is the waiting frame and canvas the last one written, and they swap after each write. The
 * data goes through giflib to a stdio file, which is closed before ExportFile gives it its final
 * name. Without giflib, Open fails and the other calls do nothing.
 */
#include "hosts/headless/gif_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/frame.h"
#include "hosts/common/picture_geometry.h"
#include "hosts/headless/export_file.h"
#include "hosts/headless/export_timeline.h"

#ifdef TESSERIUM_GIF
#include <gif_lib.h>
#endif

namespace host {

#ifdef TESSERIUM_GIF

namespace {

// Colour numbers are masked to 0 to 15, so 16 cannot be a real colour.
constexpr int Transparent = 16;  // the colour index of an unchanged pixel
constexpr int MapSize = 32;      // 16 colours and the transparent one, in a power of two

struct Page {
    std::vector<uint8_t> colours = std::vector<uint8_t>(FramePixels);
    std::array<uint32_t, 16> argb{};
    uint64_t micros = 0;  // since the first frame
};

// giflib calls this for its output; a count below the one asked for makes it report a write error.
int WriteToFile(GifFileType* gif, const GifByteType* bytes, int count)
{
    auto* file = static_cast<std::FILE*>(gif->UserData);
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<size_t>(count), file));
}

}  // namespace

// Holds one GIF in the making. The destructor closes the file first, and then target, as a member,
// discards whatever was not committed; so a failed Open only has to drop the Encoder.
struct GifWriter::Encoder {
    ExportFile target;
    std::FILE* file = nullptr;
    GifFileType* gif = nullptr;
    uint64_t firstMicros = 0;
    bool pending = false;  // `next` waits for its delay
    bool shown = false;    // `canvas` is what the file shows so far
    Page next;
    Page canvas;
    std::array<uint32_t, 16> fileColours{};  // the palette of the file's own colour map
    std::array<int, GifHeight> sourceRow{};
    std::vector<GifByteType> line = std::vector<GifByteType>(GifWidth);

    ~Encoder() { Close(nullptr); }

    std::string Failure(const char* why) const { return "cannot write " + target.FinalPath() + ": " + why; }

    std::string GifFailure(int code) const
    {
        // Start, WriteNext and Close set errno to 0 before they write, so another value here comes
        // from the failed write and says more than giflib's text.
        if (code == E_GIF_ERR_WRITE_FAILED && errno != 0) return Failure(std::strerror(errno));
        const char* text = GifErrorString(code);
        return Failure(text ? text : "giflib failed");
    }

    // Ends giflib's part and closes the file; false with error (when asked) on a failure.
    bool Close(std::string* error)
    {
        bool ok = true;
        // giflib goes first, since closing it still writes the GIF's end through file. Both
        // pointers are cleared, so a second Close does nothing and returns true.
        if (gif) {
            int code = 0;
            errno = 0;
            if (EGifCloseFile(gif, &code) != GIF_OK) {
                if (error) *error = GifFailure(code);
                ok = false;
            }
            gif = nullptr;
        }
        if (file) {
            if ((std::fflush(file) != 0 || std::ferror(file)) && ok) {
                if (error) *error = Failure(std::strerror(errno));
                ok = false;
            }
            if (std::fclose(file) != 0 && ok) {
                if (error) *error = Failure(std::strerror(errno));
                ok = false;
            }
            file = nullptr;
        }
        return ok;
    }

    static ColorMapObject* MakeMap(const std::array<uint32_t, 16>& argb)
    {
        GifColorType colours[MapSize]{};
        for (size_t c = 0; c < argb.size(); ++c) {
            colours[c].Red = static_cast<GifByteType>(argb[c] >> 16);
            colours[c].Green = static_cast<GifByteType>(argb[c] >> 8);
            colours[c].Blue = static_cast<GifByteType>(argb[c]);
        }
        return GifMakeMapObject(MapSize, colours);
    }

    // The screen, its colour map (the first frame's palette) and the loop.
    bool Start(std::string& error)
    {
        EGifSetGifVersion(gif, true);
        // Later frames compare their palette with this one and carry a map of their own only if it
        // differs.
        fileColours = next.argb;
        ColorMapObject* map = MakeMap(fileColours);
        if (!map) {
            error = Failure("out of memory");
            return false;
        }
        errno = 0;
        const bool screen = EGifPutScreenDesc(gif, GifWidth, GifHeight, 8, 0, map) == GIF_OK;
        GifFreeMapObject(map);
        if (!screen) {
            error = GifFailure(gif->Error);
            return false;
        }
        // The application extension that makes viewers loop: NETSCAPE2.0, sub-block 1,
        // loop count 0 (for ever).
        static const GifByteType Application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        static const GifByteType Loop[] = {1, 0, 0};
        if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
            EGifPutExtensionBlock(gif, sizeof Application, Application) != GIF_OK ||
            EGifPutExtensionBlock(gif, sizeof Loop, Loop) != GIF_OK || EGifPutExtensionTrailer(gif) != GIF_OK) {
            error = GifFailure(gif->Error);
            return false;
        }
        return true;
    }

    // Writes `next` with its delay, as the rectangle that differs from `canvas`.
    bool WriteNext(int delayCentis, std::string& error)
    {
        if (!shown && !Start(error)) return false;
        // same[n][o]: colour number n of the frame shows what colour number o of the canvas does.
        std::array<std::array<bool, 16>, 16> same{};
        for (size_t n = 0; n < 16; ++n) {
            // Compares colours, not numbers: after a palette change the same number may look
            // different, and two numbers may look alike. Before the first frame nothing is the
            // same, so that frame is written whole.
            for (size_t o = 0; o < 16; ++o) same[n][o] = shown && next.argb[n] == canvas.argb[o];
        }
        // Starts inside out, so that the first differing row sets all four sides. If one row
        // differs in columns 10 to 12 and another in 40 to 41, left is 10 and right 41, 32 columns
        // wide.
        int left = FrameWidth, right = -1, top = FrameHeight, bottom = -1;
        for (int y = 0; y < FrameHeight; ++y) {
            const uint8_t* now = next.colours.data() + static_cast<size_t>(y) * FrameWidth;
            const uint8_t* was = canvas.colours.data() + static_cast<size_t>(y) * FrameWidth;
            int first = 0;
            while (first < FrameWidth && same[now[first] & 0x0F][was[first] & 0x0F]) ++first;
            if (first == FrameWidth) continue;
            // Needs no bound: the differing pixel at first stops it.
            int last = FrameWidth - 1;
            while (same[now[last] & 0x0F][was[last] & 0x0F]) --last;
            left = std::min(left, first);
            right = std::max(right, last);
            top = std::min(top, y);
            bottom = y;
        }
        int firstOut = 0, lastOut = 0;
        if (bottom < 0) {
            left = right = 0;  // nothing changed: one transparent pixel carries the delay
        } else {
            firstOut = GifHeight;
            lastOut = -1;
            for (int o = 0; o < GifHeight; ++o) {
                // top and bottom count rows of the frame, while the file's rectangle counts rows
                // of the GIF; sourceRow leads from one to the other.
                if (sourceRow[o] < top || sourceRow[o] > bottom) continue;
                firstOut = std::min(firstOut, o);
                lastOut = o;
            }
        }

        GraphicsControlBlock control{};
        // The old picture stays on display, which the transparent pixels rely on.
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = delayCentis;
        control.TransparentColor = shown ? Transparent : NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        ColorMapObject* own = next.argb == fileColours ? nullptr : MakeMap(next.argb);
        errno = 0;
        const int width = right - left + 1;
        bool ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) == GIF_OK &&
                  EGifPutImageDesc(gif, left, firstOut, width, lastOut - firstOut + 1, false, own) == GIF_OK;
        if (own) GifFreeMapObject(own);
        int lineRow = -1;
        for (int o = firstOut; ok && o <= lastOut; ++o) {
            const int y = sourceRow[o];
            if (bottom < 0) {
                line[0] = Transparent;
            } else if (y != lineRow) {
                const size_t at = static_cast<size_t>(y) * FrameWidth;
                const uint8_t* now = next.colours.data() + at;
                const uint8_t* was = canvas.colours.data() + at;
                for (int x = left; x <= right; ++x) {
                    const uint8_t c = now[x] & 0x0F;
                    line[static_cast<size_t>(x - left)] = same[c][was[x] & 0x0F] ? Transparent : c;
                }
            }
            // Neighbouring rows of the GIF that show the same frame row reuse the line already
            // built.
            lineRow = y;
            ok = EGifPutLine(gif, line.data(), width) == GIF_OK;
        }
        if (!ok) {
            error = GifFailure(gif->Error);
            return false;
        }
        // What was written is now on display; next gets the old canvas as a buffer, which AddFrame
        // overwrites whole.
        std::swap(canvas, next);
        shown = true;
        pending = false;
        return true;
    }

    // Writes the waiting frame, which lasts until untilMicros (since the first frame).
    bool Flush(uint64_t untilMicros, std::string& error)
    {
        if (!pending) return true;
        // Takes the difference of two rounded times rather than rounding each length, so errors do
        // not add up: frames at 0, 33, 66 and 99 ms fall at 0, 3, 6 and 10, giving delays of 3, 3
        // and 4.
        const uint64_t delay = ExportCentis(untilMicros) - ExportCentis(next.micros);
        // A frame too short for the file's hundredths is never seen: the next one takes its place.
        if (delay == 0) return true;
        // The delay field has 16 bits, so a frame lasts at most 65535 hundredths, about 655 s.
        return WriteNext(static_cast<int>(std::min<uint64_t>(delay, 0xFFFF)), error);
    }
};

bool GifWriter::BuiltIn() { return true; }

bool GifWriter::Open(const std::string& path, std::string& error)
{
    Abandon();
    auto encoder = std::make_unique<Encoder>();
    if (!encoder->target.Open(path, error)) return false;
    encoder->file = std::fopen(encoder->target.WritePath().c_str(), "wb");
    if (!encoder->file) {
        error = encoder->Failure(std::strerror(errno));
        return false;
    }
    int code = 0;
    encoder->gif = EGifOpen(encoder->file, &WriteToFile, &code);
    if (!encoder->gif) {
        error = encoder->GifFailure(code);
        return false;
    }
    for (int o = 0; o < GifHeight; ++o) encoder->sourceRow[o] = CentreSource(o, FrameHeight, GifHeight);
    encoder_ = std::move(encoder);
    frames_ = 0;
    return true;
}

bool GifWriter::AddFrame(const uint8_t* colours, const std::array<uint32_t, 16>& argb, uint64_t micros,
                         std::string& error)
{
    if (!encoder_) return true;
    Encoder& e = *encoder_;
    if (frames_ == 0) e.firstMicros = micros;
    // A moment before the first frame counts as 0, where the unsigned subtraction would wrap.
    const uint64_t at = std::max(micros, e.firstMicros) - e.firstMicros;
    // The waiting frame lasts until this one begins, and must be written before next is
    // overwritten.
    if (!e.Flush(at, error)) {
        Abandon();
        return false;
    }
    std::memcpy(e.next.colours.data(), colours, FramePixels);
    e.next.argb = argb;
    e.next.micros = at;
    e.pending = true;
    ++frames_;
    return true;
}

bool GifWriter::Finish(uint64_t endMicros, std::string& error)
{
    if (!encoder_) return true;
    Encoder& e = *encoder_;
    if (frames_ == 0) {
        Abandon();
        return true;
    }
    const uint64_t end = std::max(endMicros, e.firstMicros) - e.firstMicros;
    // The last frame lasts at least 33 ms, which comes to 3 or 4 hundredths, so it is not dropped
    // as too short. Commit runs only after a Close without error, so a broken file never takes the
    // final name.
    const bool ok =
        e.Flush(std::max(end, e.next.micros + ShowFrameMicros), error) && e.Close(&error) && e.target.Commit(error);
    if (!ok) Abandon();
    encoder_.reset();
    return ok;
}

void GifWriter::Abandon()
{
    if (!encoder_) return;
    encoder_->Close(nullptr);
    encoder_->target.Discard();
    encoder_.reset();
}

#else  // no giflib

struct GifWriter::Encoder {};

bool GifWriter::BuiltIn() { return false; }

bool GifWriter::Open(const std::string& path, std::string& error)
{
    error = "cannot write " + path + ": this tesserium was built without GIF export (giflib)";
    return false;
}

bool GifWriter::AddFrame(const uint8_t*, const std::array<uint32_t, 16>&, uint64_t, std::string&) { return true; }
bool GifWriter::Finish(uint64_t, std::string&) { return true; }
void GifWriter::Abandon() {}

#endif

// Defined where Encoder is complete, as destroying encoder_ needs the full type.
GifWriter::GifWriter() = default;
GifWriter::~GifWriter() { Abandon(); }

}  // namespace host
