// Draws a specimen of the bitmap font on an emulated PC and writes the screen as a PNG:
//
//   font_specimen OUTPUT.png
//
// Every glyph, at its own advance and spaced out, at every pen shift, and the lines the
// program draws with the font (the intro, the setup dialog's prompts in their colours,
// the settings header and the information line), for judging the face as a user sees it.
#include <iostream>
#include <string>

#include "hosts/headless/headless_host.h"
#include "hosts/headless/png_recorder.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "screen/display.h"
#include "screen/text.h"

namespace {

void Text(int x, int y, uint8_t colour, const std::string& text)
{
    DrawText(static_cast<uint16_t>(x), static_cast<uint16_t>(y), colour, 0, ShortString(text));
}

// Draws pieces one after the other from x, each in its colour, as the prompts do.
int Pieces(int x, int y, std::initializer_list<std::pair<uint8_t, const char*>> pieces)
{
    for (const auto& [colour, text] : pieces) {
        Text(x, y, colour, text);
        x += TextWidth(ShortString(text));
    }
    return x;
}

void DrawSpecimen()
{
    // Every glyph at its own advance, then spaced out.
    std::string all;
    for (int code = 33; code <= 128; ++code) all += static_cast<char>(code);
    Text(8, 4, 15, all.substr(0, 48));
    Text(8, 18, 15, all.substr(48));
    for (int line = 0; line < 3; ++line) {
        std::string spaced;
        for (int code = 33 + 32 * line; code < 65 + 32 * line && code <= 128; ++code) {
            spaced += static_cast<char>(code);
            spaced += ' ';
        }
        Text(8, 34 + 14 * line, 15, spaced);
    }

    // One word at each of the eight pen shifts.
    for (int shift = 0; shift < 8; ++shift) Text(8 + 80 * shift + shift, 80, 7, "Waxy");

    // Running text.
    Text(8, 98, 15, "The quick brown fox jumps over the lazy dog. 0123456789");
    Text(8, 112, 15, "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG! (a+b)*c=d; 50% [x] {y} <z> #1 $2 & @3");
    Text(8, 126, 7, "Minimum illumination: 1111 lllll IIIII mmm www MMM WWW");

    // The intro's title and hint, in their places.
    Text(262, 150, 15, "TESSERIUM 2.1");
    Text(230, 168, 15, "Press PrintScreen for setup");

    // The dialog's prompts in their colours.
    Text(105, 190, 15, "SETUP:");
    Pieces(106, 202, {{4, "Intro message? "}, {7, "(Y/N) "}, {9, "[YES] "}, {15, "NO"}});
    Pieces(106, 214, {{4, "Display info? "}, {7, "(Y/N) "}, {9, "[NO] "}});
    Pieces(105, 226, {{4, "Chaotic morphing? "}, {7, "(Y/N) "}, {9, "[YES] "}, {15, "YES"}});
    Pieces(105, 238,
           {{4, "Object duration? (30 frames per second)"}, {7, " (100..800) "}, {9, "[200] "}, {15, "800_"}});
    Pieces(105, 250, {{4, "Random morphing duration? "}, {7, "(Y/N) "}, {9, "[NO] "}});
    Pieces(105, 262, {{4, "Morphing duration? (30 frames per second)"}, {7, " (4..100) "}, {9, "[30] "}, {15, "4_"}});

    // The settings header and the information line.
    Text(0, 290, 7, "Big dots:OFF");
    Text(86, 290, 7, "Clr cycle:ON");
    Text(177, 290, 7, "Chaotic morph:ON");
    Text(305, 290, 7, "Explosions:ON");
    Text(406, 290, 7, "Obj duration:200");
    Text(520, 290, 7, "Morph duration:030");
    Text(0, 338, 7, "Object: ");
    Text(45, 338, 15, "none");
    Text(250, 338, 7, "Points:");
    Text(291, 338, 15, "0040");
    Text(340, 338, 7, "XR:");
    Text(362, 338, 15, "005");
    Text(383, 338, 15, "\x80");
    Text(402, 338, 7, "YR:");
    Text(424, 338, 15, "090");
    Text(445, 338, 15, "\x80");
    Text(460, 338, 7, "ZR:");
    Text(481, 338, 15, "359");
    Text(502, 338, 15, "\x80");
    Text(530, 338, 7, "Duration:");
    Text(587, 338, 15, "080");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: font_specimen OUTPUT.png\n";
        return 2;
    }
    host::HeadlessHost host(host::HeadlessConfig{});
    pc::Machine machine(host, pc::MachineConfig{});
    pc::Bind(&machine);
    InitDisplay();
    SetDacEntry(57, 33, 33, 33);  // colour 9 as the setup dialog shows it
    DrawSpecimen();

    std::string error;
    const bool written = host::WriteFramePng(argv[1], machine.ShownFrame(), error);
    pc::Bind(nullptr);
    if (!written) {
        std::cerr << error << '\n';
        return 1;
    }
    return 0;
}
