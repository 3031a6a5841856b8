/*
 * Checks the script parser at its three levels: tables of single lines with the exact fields or
 * error text expected, whole texts for order and line numbers, and real files for what happens on
 * opening and reading. Error texts are compared in full, so a new wording in the parser needs the
 * same change here.
 */
#include "hosts/headless/input_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/scratch_dir.h"

namespace host {
namespace {

using Kind = InputEvent::Kind;
using Basis = ScriptEvent::Basis;

// Each case gives the line and then the fields it must produce. Fields that the event does not use
// are expected to be 0, so a parser that set a button for a key event would fail.
TEST(ParseScriptLine, ReadsEveryEvent)
{
    struct Case {
        const char* line;
        Basis basis;
        uint64_t at;
        Kind kind;
        uint8_t ascii, scan, button;
        int32_t dx, dy;
    };
    // The edges are among these: "5 key #" takes '#' as the key, "5 key y # answer yes" loses its
    // comment, a trailing carriage return counts as space, the mouse moves reach both ends of 16
    // bits, and 1000000000000 is the largest time accepted.
    for (const Case c : {
             Case{"600 key x", Basis::Millis, 600, Kind::Key, 0x78, 0x2D, 0, 0, 0},
             Case{"0 key Enter", Basis::Millis, 0, Kind::Key, 0x0D, 0x1C, 0, 0, 0},
             Case{"  \t12\tkey   N  ", Basis::Millis, 12, Kind::Key, 0x4E, 0x31, 0, 0, 0},
             Case{"f25 key F1", Basis::Frames, 25, Kind::Key, 0x00, 0x3B, 0, 0, 0},
             Case{"5 key #", Basis::Millis, 5, Kind::Key, 0x23, 0x04, 0, 0, 0},
             Case{"5 key y # answer yes", Basis::Millis, 5, Kind::Key, 0x79, 0x15, 0, 0, 0},
             Case{"1000 printscreen", Basis::Millis, 1000, Kind::PrintScreen, 0, 0, 0, 0, 0},
             Case{"f0 snapshot\r", Basis::Frames, 0, Kind::Snapshot, 0, 0, 0, 0, 0},
             Case{"7 mouse-move -3 40", Basis::Millis, 7, Kind::MouseMove, 0, 0, 0, -3, 40},
             Case{"7 mouse-move 32767 -32768", Basis::Millis, 7, Kind::MouseMove, 0, 0, 0, 32767, -32768},
             Case{"8 mouse-down 1", Basis::Millis, 8, Kind::MouseDown, 0, 0, 1, 0, 0},
             Case{"9 mouse-up 3", Basis::Millis, 9, Kind::MouseUp, 0, 0, 3, 0, 0},
             Case{"1000000000000 mouse-down 2", Basis::Millis, 1000000000000, Kind::MouseDown, 0, 0, 2, 0, 0},
         }) {
        // Adds the script line to each failure message below, since all cases share the same
        // checks.
        SCOPED_TRACE(c.line);
        ScriptEvent e;
        bool hasEvent = false;
        std::string error;
        // A failed ASSERT leaves the whole test, so the cases after it do not run.
        ASSERT_TRUE(ParseScriptLine(c.line, e, hasEvent, error)) << error;
        ASSERT_TRUE(hasEvent);
        EXPECT_EQ(e.basis, c.basis);
        EXPECT_EQ(e.at, c.at);
        EXPECT_EQ(e.event.kind, c.kind);
        EXPECT_EQ(e.event.ascii, c.ascii);
        EXPECT_EQ(e.event.scan, c.scan);
        EXPECT_EQ(e.event.button, c.button);
        EXPECT_EQ(e.event.dx, c.dx);
        EXPECT_EQ(e.event.dy, c.dy);
    }
}

TEST(ParseScriptLine, BlankAndCommentLinesHoldNoEvent)
{
    // In the fifth line '#' is joined to the time and still begins a comment, as it is the first
    // character of a word.
    for (const char* line : {"", "   ", "\t\r", "# a comment", "   #600 key x", "#"}) {
        ScriptEvent e;
        // Starts as true, so that the check below proves the parser cleared it.
        bool hasEvent = true;
        std::string error;
        EXPECT_TRUE(ParseScriptLine(line, e, hasEvent, error)) << line;
        EXPECT_FALSE(hasEvent) << line;
    }
}

// The message comes from the first check that fails, in the order time, event name, arguments,
// leftover words.
TEST(ParseScriptLine, RejectsMalformedLinesSayingWhatIsWrong)
{
    struct Case {
        const char* line;
        const char* error;
    };
    // 1000000000001 is one above the limit, while 99999999999999999999999 does not even fit 64
    // bits; both get the same message. "600 # key x" shrinks to one word because '#' is kept only
    // right after `key`, whereas "600 key # comment" takes '#' as the key and leaves 'comment'
    // over. "600 Key x" shows that event names are case-sensitive.
    for (const Case c : {
             Case{"key x", "expected a time in milliseconds or fN (a frame count), got 'key'"},
             Case{"-5 key x", "expected a time in milliseconds or fN (a frame count), got '-5'"},
             Case{"+5 key x", "expected a time in milliseconds or fN (a frame count), got '+5'"},
             Case{"1.5 key x", "expected a time in milliseconds or fN (a frame count), got '1.5'"},
             Case{"f key x", "expected a time in milliseconds or fN (a frame count), got 'f'"},
             Case{"f-1 key x", "expected a time in milliseconds or fN (a frame count), got 'f-1'"},
             Case{"1000000000001 key x", "expected a time in milliseconds or fN (a frame count), got '1000000000001'"},
             Case{"99999999999999999999999 key x",
                  "expected a time in milliseconds or fN (a frame count), got '99999999999999999999999'"},
             Case{"600", "missing the event after the time"},
             Case{"600 # key x", "missing the event after the time"},
             Case{"600 jump", "unknown event 'jump' (key, printscreen, mouse-move, mouse-down, mouse-up or snapshot)"},
             Case{"600 Key x", "unknown event 'Key' (key, printscreen, mouse-move, mouse-down, mouse-up or snapshot)"},
             Case{"600 key", "key: missing the key"},
             Case{"600 key Home", "key: unknown key 'Home'"},
             Case{"600 key xy", "key: unknown key 'xy'"},
             Case{"600 key x y", "unexpected 'y' after the key event"},
             Case{"600 key # comment", "unexpected 'comment' after the key event"},
             Case{"600 printscreen now", "unexpected 'now' after the printscreen event"},
             Case{"600 snapshot 1", "unexpected '1' after the snapshot event"},
             Case{"600 mouse-move 3", "mouse-move: expected DX DY, whole numbers from -32768 to 32767"},
             Case{"600 mouse-move 3 x", "mouse-move: expected DX DY, whole numbers from -32768 to 32767"},
             Case{"600 mouse-move 32768 0", "mouse-move: expected DX DY, whole numbers from -32768 to 32767"},
             Case{"600 mouse-move +3 0", "mouse-move: expected DX DY, whole numbers from -32768 to 32767"},
             Case{"600 mouse-move 1 2 3", "unexpected '3' after the mouse-move event"},
             Case{"600 mouse-down", "mouse-down: expected a button: 1 (left), 2 (right) or 3 (middle)"},
             Case{"600 mouse-down 0", "mouse-down: expected a button: 1 (left), 2 (right) or 3 (middle)"},
             Case{"600 mouse-up 4", "mouse-up: expected a button: 1 (left), 2 (right) or 3 (middle)"},
             Case{"600 mouse-up left", "mouse-up: expected a button: 1 (left), 2 (right) or 3 (middle)"},
         }) {
        SCOPED_TRACE(c.line);
        ScriptEvent e;
        bool hasEvent = true;
        std::string error;
        EXPECT_FALSE(ParseScriptLine(c.line, e, hasEvent, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(ParseInputScript, KeepsFileOrderAndLineNumbers)
{
    const std::string text =
        "# start\n"
        "1000 key a\r\n"
        "\n"
        "500 key b   # earlier time, later line\n"
        "f3 snapshot";
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript(text, "s.txt", events, error)) << error;
    // Fatal, because the checks below index into the vector.
    ASSERT_EQ(events.size(), 3u);
    // The event at 1000 stays ahead of the one at 500: file order wins over time.
    EXPECT_EQ(events[0].at, 1000u);
    EXPECT_EQ(events[0].line, 2);
    EXPECT_EQ(events[1].event.ascii, 'b');
    EXPECT_EQ(events[1].line, 4);
    EXPECT_EQ(events[2].basis, Basis::Frames);
    EXPECT_EQ(events[2].line, 5);
}

TEST(ParseInputScript, AnErrorNamesTheFileAndTheLine)
{
    struct Case {
        std::string text;
        const char* error;
    };
    for (const Case& c : {
             Case{"1 key a\n2 key b\n\n4 kye c\n5 key d\n",
                  "in.txt:4: unknown event 'kye' (key, printscreen, mouse-move, mouse-down, mouse-up or snapshot)"},
             Case{"1 key a\r\n2 mouse-down 9\r\n",
                  "in.txt:2: mouse-down: expected a button: 1 (left), 2 (right) or 3 (middle)"},
             Case{std::string("1 key a\n2 key\0b\n", 16), "in.txt:2: not a text line (it holds a zero byte)"},
         }) {
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, "in.txt", events, error));
        EXPECT_EQ(error, c.error);
    }
}

// The framework builds a new fixture object for each test, so each test has a ScratchDir of its
// own.
class ScriptFileTest : public testing::Test {
protected:
    // Must be declared before dir_, which is initialised from it; members are initialised in the
    // order of declaration.
    const ScratchDir scratch_;
    const std::string dir_ = scratch_.Path();
};

TEST_F(ScriptFileTest, ReadsAFileAndNamesItInErrors)
{
    const std::string path = dir_ + "/keys.txt";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path) << "600 key x\n700 key\n";
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(ReadInputScript(path, events, error));
    EXPECT_EQ(error, path + ":2: key: missing the key");

    // Opening for output truncates the file, so the bad second line is gone.
    std::ofstream(path) << "600 key x\n";
    ASSERT_TRUE(ReadInputScript(path, events, error)) << error;
    // The failed parse left the event of its first line in `events`; a size of 1 shows that this
    // parse cleared the list first.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event.ascii, 'x');

    // Leaves an empty file. No lines means no events, which is not an error.
    std::ofstream(path).close();
    ASSERT_TRUE(ReadInputScript(path, events, error)) << error;
    EXPECT_TRUE(events.empty());
}

TEST_F(ScriptFileTest, ReportsAFileThatCannotBeRead)
{
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(ReadInputScript(dir_ + "/missing.txt", events, error));
    // The last part is the system's own text for ENOENT, passed on through strerror.
    EXPECT_EQ(error, "cannot read the input script " + dir_ + "/missing.txt: No such file or directory");
    // The directory opens but is no regular file, so the reason is a fixed text and not one taken
    // from errno.
    EXPECT_FALSE(ReadInputScript(dir_, events, error));
    EXPECT_EQ(error, "cannot read the input script " + dir_ + ": not a regular file");
}

}  // namespace
}  // namespace host
