/*
 * Writes frames as PNG files with a 16-colour palette and numbers them for a recording.
 * PngRecorder makes a path from its directory and a running count, WriteFramePng collects pixels
 * and palette and opens the file, and EncodePalettePng drives libpng. A libpng error arrives as a
 * long jump, becomes a false result with its text in a PngFailure, and reaches the caller in
 * `error`. WriteFramePng creates no directories, so the target must exist by then;
 * PrepareRecordDirectory makes it and tries it out.
 */
#include "hosts/headless/png_recorder.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace host {

namespace {

// Carries libpng's message across the long jump. WriteFramePng owns it, outside the function that
// calls setjmp, so its content survives the jump.
struct PngFailure {
    char message[200];
};

// libpng requires that an error handler does not return. This one keeps the message, cut to 199
// characters if longer, and jumps to the setjmp in EncodePalettePng.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message)
{
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

// Replaces libpng's default handler, which would print warnings to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

// The libpng part, kept free of objects with destructors because libpng reports errors
// by a long jump back into this function.
bool EncodePalettePng(std::FILE* file, const uint8_t* pixels, const png_color* palette, PngFailure& failure)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
    if (!png) {
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    // Errors in the calls below land here. `png` and `info` do not change between setjmp and such
    // a jump, so both still hold their values and can be freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // The frames are mostly large runs of one colour: the fastest level packs them well.
    png_set_compression_level(png, 1);
    // A depth of 8 matches the buffer's one byte per pixel, so rows need no packing although only
    // 16 colours are used.
    png_set_IHDR(png, info, FrameWidth, FrameHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    // Rows lie back to back: at 640 pixels a row, row 2 begins at byte 1280.
    for (int y = 0; y < FrameHeight; ++y) png_write_row(png, pixels + y * FrameWidth);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WriteFramePng(const std::string& path, const Frame& frame, std::string& error)
{
    // Held here rather than in EncodePalettePng, where a long jump would skip the vector's
    // destructor.
    std::vector<uint8_t> pixels(FramePixels);
    frame.ColourNumbers(std::span<uint8_t, FramePixels>(pixels.data(), FramePixels));
    // Zeroed, so a frame outside graphics mode comes out black whatever its colour numbers are.
    png_color palette[16]{};
    if (frame.Graphics()) {
        for (int c = 0; c < 16; ++c) {
            const Rgb6& rgb = frame.Palette()[c];
            palette[c] = png_color{Expand6(rgb.red), Expand6(rgb.green), Expand6(rgb.blue)};
        }
    }

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // Only a regular file is removed after a failed write, never a device or the like.
    struct stat st {};
    const bool regular = ::fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode);
    PngFailure failure{};
    bool ok = EncodePalettePng(file, pixels.data(), palette, failure);
    // stdio may still hold bytes in its buffer, so a full disk can show itself as late as here or
    // in fclose.
    if (ok && std::fflush(file) != 0) {
        std::snprintf(failure.message, sizeof failure.message, "%s", std::strerror(errno));
        ok = false;
    }
    // fclose stands first in the condition so that the file is closed even after a failure; `ok`
    // then keeps the earlier message from being overwritten.
    if (std::fclose(file) != 0 && ok) {
        std::snprintf(failure.message, sizeof failure.message, "%s", std::strerror(errno));
        ok = false;
    }
    if (!ok) {
        if (regular) std::remove(path.c_str());
        error = "cannot write " + path + ": " + failure.message;
    }
    return ok;
}

bool PrepareRecordDirectory(const std::string& directory, std::string& error)
{
    namespace fs = std::filesystem;
    const auto failed = [&](const std::string& what) {
        error = "cannot record into " + directory + ": " + what;
        return false;
    };
    if (directory.empty()) return failed("no directory given");
    std::error_code ec;
    if (fs::exists(directory, ec) && !fs::is_directory(directory, ec)) return failed("not a directory");
    // Creates missing parents too. For a directory that already exists it returns false without an
    // error, so `ec` is tested and not the result.
    fs::create_directories(directory, ec);
    if (ec) return failed(ec.message());
    if (!fs::is_directory(directory, ec)) return failed("not a directory");
    // Permission bits do not tell the whole story (a read-only file system, or root), so
    // a file is actually created and removed.
    const std::string probe = directory + "/.tesserium-write-check-" + std::to_string(::getpid());
    // O_EXCL makes sure that no existing file is opened. If the name is taken, the check passes
    // and that file stays, since only a file created here is unlinked.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) return failed(std::strerror(errno));
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
    }
    return true;
}

std::string PngRecorder::NumberedPath(const char* prefix, int number) const
{
    // The longest name used, "snapshot-" with ten digits and ".png", has 23 characters and fits.
    // Six padded digits keep names in number order when sorted, up to 999999.
    char name[32];
    std::snprintf(name, sizeof name, "%s-%06d.png", prefix, number);
    return directory_ + "/" + name;
}

bool PngRecorder::WriteFrame(const Frame& frame, std::string& error)
{
    // The count goes up before the write, so a failed write still uses up its number.
    return WriteFramePng(NumberedPath("frame", ++frames_), frame, error);
}

bool PngRecorder::WriteSnapshot(const Frame& frame, std::string& error)
{
    // Snapshots have their own count, so they leave no gaps in the frame numbers.
    return WriteFramePng(NumberedPath("snapshot", ++snapshots_), frame, error);
}

}  // namespace host
