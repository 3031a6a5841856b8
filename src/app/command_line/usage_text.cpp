/*
 * Holds the usage text as one fixed string and hands out a copy on request. It is written by hand
 * and not derived from the parser's options, so an option, default or limit that changes there has
 * to be changed here as well.
 */
#include "app/command_line/usage_text.h"

namespace app {

// Builds a new string at each call, which the caller owns. The text depends on nothing at run
// time: the paths and defaults in it are plain words, not looked up.
std::string UsageText()
{
    // Adjacent literals join into one string with nothing between them, so each piece carries its
    // own '\n'; without it two lines would run together. Descriptions start at column 24, counted
    // from 0, and continuation lines are padded to match. The usage test searches for spellings
    // such as "--geometry WxH", so a renamed placeholder or a second space inside one must be
    // matched there.
    return "usage: tesserium [options]\n"
           "Runs the show full screen; its settings come from tesserium.ini beside the program, or in\n"
           "$XDG_CONFIG_HOME/tesserium (~/.config/tesserium) when the program's folder is not writable.\n"
           "Started with XSCREENSAVER_WINDOW set, it draws into that window (as --root).\n"
           "Every option may be spelled with one dash too (-root, -window-id ID).\n"
           "  --window              a resizable window instead of full screen\n"
           "  --geometry WxH        the window's size at start (default: the largest 4:3 size that\n"
           "                        fits the screen); implies --window\n"
           "  --headless            no window and no sound; virtual clock\n"
           "  --realtime            with --headless: the real clock instead\n"
           "  --root                draw into the screen saver daemon's window (XSCREENSAVER_WINDOW),\n"
           "                        else the root window; no keys or mouse, SIGTERM ends the show\n"
           "  --window-id ID        draw into the X window ID (decimal or 0x hex), like --root\n"
           "  --setup               a window with the setup dialog open; ends when the dialog closes\n"
           "  --frames N            once N frames have been shown, put a space key into the keyboard buffer\n"
           "  --record DIR          write every shown frame to DIR/frame-000001.png, ...\n"
           "  --gif FILE            with --headless: the run as an animated GIF (640x480)\n"
           "  --video FILE          with --headless: the run as a video, FILE.mp4 (H.264) or FILE.webm (VP9)\n"
           "  --video-size WxH      the video's size (default 1280x960)\n"
           "  --time HH:MM:SS.CC    the time of day at start (default: the host's)\n"
           "  --input FILE          scripted input, one event a line: TIME EVENT (TIME in ms, or fN)\n"
           "  --adapter vga|ega|mono  the display adapter (default vga)\n"
           "  --no-mouse            no mouse driver\n"
           "  --no-xms              no XMS driver\n"
           "  --xms-kb N            free extended memory in KiB, 0 to 65535 (default 16384)\n"
           "  --heap-kb N           limit the heap to N KiB (default: the host's memory)\n"
           "  --cpu 8086|286|386    the processor class (default 386)\n"
           "  -h, --help            this text\n"
           "  -V, --version         the version\n"
           "Exit codes of the host: 64 a bad command line, 65 waiting for a key with no scripted\n"
           "input left (headless), 69 a video without FFmpeg's libraries, 74 a recording, GIF or\n"
           "video that cannot be written, 128+N signal N (SIGTERM gives 0 when the show draws into\n"
           "another program's window).\n";
}

}  // namespace app
