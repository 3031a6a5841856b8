#include "hosts/common/page_mirror.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host {

namespace {

// Cells of a row as bits: cell c is bit c % 64 of word c / 64.
using CellBits = std::array<uint64_t, (FrameRowCells + 63) / 64>;

// The cells of a row that differ from the ones kept, without a branch per cell: the
// changed cells of the show's rows come and go at random among unchanged ones.
CellBits DifferingCells(const uint32_t* now, const uint32_t* kept)
{
    CellBits bits{};
#if defined(__SSE2__)
    static_assert(FrameRowCells % 4 == 0);
    for (int c = 0; c < FrameRowCells; c += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(now + c));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kept + c));
        const auto same = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, b))));
        bits[static_cast<size_t>(c / 64)] |= uint64_t{~same & 0x0Fu} << (c % 64);
    }
#else
    for (int c = 0; c < FrameRowCells; ++c) {
        bits[static_cast<size_t>(c / 64)] |= uint64_t{now[c] != kept[c]} << (c % 64);
    }
#endif
    return bits;
}

// Adds the cells whose colours (as bits, held) include one of recoloured.
void AddRecolouredCells(const uint16_t* held, uint16_t recoloured, CellBits& bits)
{
    static_assert(FrameRowCells % 8 == 0);
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(recoloured));
    const __m128i zero = _mm_setzero_si128();
    for (int c = 0; c < FrameRowCells; c += 8) {
        const __m128i colours = _mm_loadu_si128(reinterpret_cast<const __m128i*>(held + c));
        const __m128i none = _mm_cmpeq_epi16(_mm_and_si128(colours, wanted), zero);
        const auto untouched = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(none, none))) & 0xFFu;
        bits[static_cast<size_t>(c / 64)] |= uint64_t{~untouched & 0xFFu} << (c % 64);
    }
#else
    for (int c = 0; c < FrameRowCells; c += 8) {
        unsigned touched = 0;
        for (int i = 0; i < 8; ++i) touched |= unsigned{(held[c + i] & recoloured) != 0} << i;
        bits[static_cast<size_t>(c / 64)] |= uint64_t{touched} << (c % 64);
    }
#endif
}

// PairColours[a | b << 4]: the colours a and b as bits of a 16-bit set.
constexpr std::array<uint16_t, 256> PairColours = [] {
    std::array<uint16_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[static_cast<size_t>(i)] = static_cast<uint16_t>(1u << (i & 15) | 1u << (i >> 4));
    return table;
}();

// The colours that eight colour numbers (one a byte) hold, as bits of a 16-bit set.
inline uint16_t ColoursOf(uint64_t numbers)
{
    const uint64_t pairs = numbers | numbers >> 4;  // bytes 0, 2, 4, 6: two numbers each
    return static_cast<uint16_t>(PairColours[pairs & 0xFF] | PairColours[(pairs >> 16) & 0xFF] |
                                 PairColours[(pairs >> 32) & 0xFF] | PairColours[(pairs >> 48) & 0xFF]);
}

}  // namespace

PageMirror::PageMirror()
    : colours_(FramePixels, 0),
      cells_(static_cast<size_t>(FrameHeight) * FrameRowCells, 0),
      cellColours_(static_cast<size_t>(FrameHeight) * FrameRowCells, 1)
{
    palette_.fill(0xFF000000u);
}

void PageMirror::Update(const Frame& frame, const std::array<uint32_t, 16>& palette, FrameChanges& changes)
{
    changes.Clear();
    uint16_t recoloured = 0;
    for (size_t c = 0; c < palette.size(); ++c) {
        if (!valid_ || palette[c] != palette_[c]) recoloured |= static_cast<uint16_t>(1u << c);
    }
    palette_ = palette;

    static constexpr std::array<uint32_t, FrameRowCells> Blank{};  // a text mode's rows
    std::array<uint32_t, FrameRowCells> wrapped;
    for (int y = 0; y < FrameHeight; ++y) {
        const uint32_t* cells = frame.RowCells(y, wrapped);
        if (!cells) cells = Blank.data();
        const size_t rowCell = static_cast<size_t>(y) * FrameRowCells;
        uint32_t* kept = cells_.data() + rowCell;
        uint16_t* held = cellColours_.data() + rowCell;
        uint8_t* colours = colours_.data() + static_cast<size_t>(y) * FrameWidth;

        // A cell that changed is eight pixels that look different: they are converted.
        CellBits changed = DifferingCells(cells, kept);
        if (!valid_) {
            changed.fill(~uint64_t{0});
            if constexpr (FrameRowCells % 64 != 0) changed.back() = (uint64_t{1} << (FrameRowCells % 64)) - 1;
        }
        for (size_t word = 0; word < changed.size(); ++word) {
            for (uint64_t left = changed[word]; left != 0; left &= left - 1) {
                const size_t column = 64 * word + static_cast<size_t>(std::countr_zero(left));
                kept[column] = cells[column];
                const uint64_t numbers = Frame::CellColourNumbers(cells[column]);
                std::memcpy(colours + 8 * column, &numbers, sizeof numbers);
                held[column] = ColoursOf(numbers);
            }
        }
        // So is an unchanged cell that holds a colour that changed.
        if (recoloured != 0) AddRecolouredCells(held, recoloured, changed);
        // Runs of changed cells become spans; a run that a word boundary cuts joins again.
        for (size_t word = 0; word < changed.size(); ++word) {
            uint64_t left = changed[word];
            while (left != 0) {
                const int first = std::countr_zero(left);
                const int length = std::countr_one(left >> first);
                const int base = 64 * static_cast<int>(word);
                changes.Add(y, 8 * (base + first), 8 * (base + first + length) - 1);
                left = first + length >= 64 ? 0 : left & ~((uint64_t{1} << (first + length)) - 1);
            }
        }
    }
    valid_ = true;
}

}  // namespace host
