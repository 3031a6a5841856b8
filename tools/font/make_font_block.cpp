// Builds the font block from its glyph source (font_glyphs.txt) at build time:
//
//   make_font_block GLYPHS OUTPUT
//
// checks every block of the source and writes the 2-byte glyph-area size, the 256
// five-byte descriptors and the glyph area to OUTPUT as a comma-separated list of bytes,
// for font.cpp to include. A fault in the source is reported as GLYPHS:LINE: message and
// ends the build (exit code 1).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int CodeCount = 256;
constexpr int MaxRows = 11;          // the tallest text line
constexpr int MaxWidth = 16;         // two bytes a row
constexpr int FirstHighBlank = 254;  // glyphless codes from here on carry offset 0 again

// A glyph may keep rows empty: it then has an advance but no pixels. line is where its header
// stands in the source, kept so that Check can point at it after the whole file has been read.
struct Glyph {
    int code = -1;
    int advance = 0;
    int line = 0;
    std::vector<std::string> rows;
};

struct Source {
    std::string path;
    std::vector<Glyph> glyphs;
};

bool Fail(const std::string& path, int line, const std::string& message)
{
    std::cerr << path << ':' << line << ": " << message << '\n';
    return false;
}

bool IsRow(const std::string& text)
{
    if (text.empty()) return false;
    for (const char c : text) {
        if (c != '#' && c != '.') return false;
    }
    return true;
}

// "glyph CODE NAME advance A"
bool ParseHeader(const Source& source, int line, const std::string& text, Glyph& glyph)
{
    std::istringstream in(text);
    std::string keyword, name, advanceWord, rest;
    int code = -1;
    int advance = -1;
    // The last test tries to read a sixth word, and success there is the fault: a header holds
    // exactly five words. It is reached only when the first five were read.
    if (!(in >> keyword >> code >> name >> advanceWord >> advance) || advanceWord != "advance" || (in >> rest)) {
        return Fail(source.path, line, "expected: glyph CODE NAME advance A");
    }
    if (code < 0 || code >= CodeCount) return Fail(source.path, line, "code out of 0..255");
    if (advance < 0 || advance > 255) return Fail(source.path, line, "advance out of 0..255");
    // Only a one-character name on a printable ASCII code is compared: "glyph 65 B advance 7" is
    // refused, while a longer name is taken as it stands.
    if (name.size() == 1 && code >= 33 && code <= 126 && name[0] != static_cast<char>(code)) {
        return Fail(source.path, line, "name '" + name + "' is not the character of code " + std::to_string(code));
    }
    glyph.code = code;
    glyph.advance = advance;
    glyph.line = line;
    return true;
}

bool Parse(Source& source)
{
    std::ifstream in(source.path);
    if (!in) return Fail(source.path, 0, "cannot read the glyph source");
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        // getline leaves the carriage return of a CRLF line end, which IsRow would refuse.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == ';') continue;
        if (text.rfind("glyph ", 0) == 0) {
            Glyph glyph;
            if (!ParseHeader(source, line, text, glyph)) return false;
            // Comparing with the last glyph is enough, since the list is already ascending. Build
            // relies on this order to find the highest code that has rows.
            if (!source.glyphs.empty() && glyph.code <= source.glyphs.back().code) {
                return Fail(source.path, line, "glyphs must come in ascending code order, each once");
            }
            source.glyphs.push_back(glyph);
            continue;
        }
        if (!IsRow(text)) return Fail(source.path, line, "a row holds only '#' and '.'");
        if (source.glyphs.empty()) return Fail(source.path, line, "a row before the first glyph header");
        Glyph& glyph = source.glyphs.back();
        if (!glyph.rows.empty() && text.size() != glyph.rows.front().size()) {
            return Fail(source.path, line, "rows of one glyph must be equally wide");
        }
        glyph.rows.push_back(text);
    }
    return true;
}

bool Check(const Source& source)
{
    for (const Glyph& glyph : source.glyphs) {
        if (glyph.rows.empty()) continue;
        const int width = static_cast<int>(glyph.rows.front().size());
        if (static_cast<int>(glyph.rows.size()) > MaxRows) {
            return Fail(source.path, glyph.line, "more than " + std::to_string(MaxRows) + " rows");
        }
        if (width > MaxWidth) return Fail(source.path, glyph.line, "wider than two bytes");
        // An advance of 8 allows rows up to 7 wide. An advance of 0 or 1 allows no rows, as a row
        // has at least one column.
        if (width > glyph.advance - 1) {
            return Fail(source.path, glyph.line, "rows must leave the advance's last column blank");
        }
    }
    return true;
}

// Relies on Check, whose limits of 11 rows and 2 bytes a row fit the one-byte fields. A descriptor
// holds the rows, the bytes per row, the advance and the offset into the area, low byte first:
// offset 300 is stored as 0x2C, 0x01.
std::vector<uint8_t> Build(const Source& source)
{
    std::vector<uint8_t> descriptors(CodeCount * 5, 0);
    std::vector<uint8_t> area;
    int lastGlyphCode = -1;
    for (const Glyph& glyph : source.glyphs) {
        uint8_t* d = &descriptors[glyph.code * 5];
        d[2] = static_cast<uint8_t>(glyph.advance);
        if (glyph.rows.empty()) continue;
        const int width = static_cast<int>(glyph.rows.front().size());
        // Rounds up to whole bytes: 5 columns take 1 byte, 9 take 2.
        const int bytesPerRow = (width + 7) / 8;
        d[0] = static_cast<uint8_t>(glyph.rows.size());
        d[1] = static_cast<uint8_t>(bytesPerRow);
        d[3] = static_cast<uint8_t>(area.size());
        d[4] = static_cast<uint8_t>(area.size() >> 8);
        for (const std::string& row : glyph.rows) {
            for (int k = 0; k < bytesPerRow; ++k) {
                uint8_t byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const size_t column = static_cast<size_t>(8 * k + bit);
                    // The leftmost column goes to the highest bit, and columns past the row's
                    // width stay 0, so "#.#.." becomes 0xA0.
                    if (column < row.size() && row[column] == '#') byte |= static_cast<uint8_t>(0x80 >> bit);
                }
                area.push_back(byte);
            }
        }
        lastGlyphCode = glyph.code;
    }
    // Glyphless codes after the last glyph point at the end of the area, except the
    // last two, which keep offset 0 like the glyphless codes before the first glyph.
    for (int code = lastGlyphCode + 1; code < FirstHighBlank; ++code) {
        uint8_t* d = &descriptors[code * 5];
        if (d[0] != 0) continue;
        d[3] = static_cast<uint8_t>(area.size());
        d[4] = static_cast<uint8_t>(area.size() >> 8);
    }

    // The offsets and this size are cut to 16 bits; main measures the finished block and refuses
    // it before Write when the area was larger than that.
    std::vector<uint8_t> block{static_cast<uint8_t>(area.size()), static_cast<uint8_t>(area.size() >> 8)};
    block.insert(block.end(), descriptors.begin(), descriptors.end());
    block.insert(block.end(), area.begin(), area.end());
    return block;
}

bool Write(const std::string& path, const std::string& sourcePath, const std::vector<uint8_t>& block)
{
    // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole path is the
    // name.
    const std::string sourceName = sourcePath.substr(sourcePath.find_last_of('/') + 1);
    std::ofstream out(path, std::ios::trunc);
    out << "// The font block, " << block.size() << " bytes, built from " << sourceName
        << " by make_font_block. Edit the glyph source, not this file.\n";
    for (size_t i = 0; i < block.size(); ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X,", block[i]);
        out << hex << ((i % 16 == 15 || i + 1 == block.size()) ? '\n' : ' ');
    }
    // Buffered output may fail only when it is flushed, so the stream is tested after that.
    out.flush();
    if (!out) {
        std::cerr << path << ": cannot write the font block\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_font_block GLYPHS OUTPUT\n";
        return 2;
    }
    Source source{argv[1], {}};
    if (!Parse(source) || !Check(source)) return 1;
    const std::vector<uint8_t> block = Build(source);
    // Taking the 2 size bytes and the 1280 descriptor bytes off the block leaves the area's size,
    // which must fit in 16 bits.
    if (block.size() - 2 - CodeCount * 5 > 0xFFFF) {
        std::cerr << source.path << ": the glyph area exceeds 65535 bytes\n";
        return 1;
    }
    return Write(argv[2], source.path, block) ? 0 : 1;
}
