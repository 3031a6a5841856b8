#include "hosts/common/page_mirror.h"

#include <bit>
#include <cstring>
#include <tuple>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TESSERIUM_MIRROR_SSSE3 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host {

namespace {

// Cells of a row as bits: cell c is bit c % 64 of word c / 64. A cell is a group of the
// changes.
using CellBits = FrameChanges::RowBits;
static_assert(FrameChanges::RowGroups == FrameRowCells && FrameChanges::GroupWidth == 8);

// The cells of a row that differ from the ones kept, without a branch per cell: the
// changed cells of the show's rows come and go at random among unchanged ones.
CellBits DifferingCells(const uint32_t* now, const uint32_t* kept)
{
    CellBits bits{};
#if defined(__SSE2__)
    // Sixteen cells at a time, gathered in a register: the bits are written once each.
    static_assert(FrameRowCells % 16 == 0 && 64 % 16 == 0);
    for (int c = 0; c < FrameRowCells; c += 16) {
        unsigned differ = 0;
        for (int q = 0; q < 16; q += 4) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(now + c + q));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kept + c + q));
            const auto same = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, b))));
            differ |= (~same & 0x0Fu) << q;
        }
        bits[static_cast<size_t>(c / 64)] |= uint64_t{differ} << (c % 64);
    }
#else
    for (int c = 0; c < FrameRowCells; ++c) {
        bits[static_cast<size_t>(c / 64)] |= uint64_t{now[c] != kept[c]} << (c % 64);
    }
#endif
    return bits;
}

// Adds the cells of a row (its colour numbers, one a byte) that hold one of the colours
// recoloured (as bits of a 16-bit set).
void AddRecolouredCellsOneByOne(const uint8_t* colours, uint16_t recoloured, CellBits& bits)
{
    for (int cell = 0; cell < FrameRowCells; ++cell) {
        bool holds = false;
        for (int i = 0; i < 8; ++i) holds = holds || (recoloured >> colours[8 * cell + i] & 1) != 0;
        bits[static_cast<size_t>(cell / 64)] |= uint64_t{holds} << (cell % 64);
    }
}

#ifdef TESSERIUM_MIRROR_SSSE3
// The same, sixty-four colour numbers (eight cells) at a time: a byte shuffle marks the
// recoloured ones, and a sum of absolute differences adds up each cell's marks.
__attribute__((target("ssse3"))) void AddRecolouredCellsByEights(const uint8_t* colours, uint16_t recoloured,
                                                                 CellBits& bits)
{
    static_assert(FrameRowCells % 8 == 0);
    alignas(16) uint8_t marks[16];
    for (int c = 0; c < 16; ++c) marks[c] = (recoloured >> c & 1) != 0 ? 1 : 0;
    const __m128i wanted = _mm_load_si128(reinterpret_cast<const __m128i*>(marks));
    const __m128i zero = _mm_setzero_si128();
    const auto* from = reinterpret_cast<const __m128i*>(colours);
    // Gathered in registers and written once.
    static_assert(std::tuple_size_v<CellBits> == 2);
    uint64_t low = 0;
    uint64_t high = 0;
    for (int cell = 0; cell < FrameRowCells; cell += 8, from += 4) {
        // Each sum: the marks of one cell, in a 64-bit lane.
        const __m128i s0 = _mm_sad_epu8(_mm_shuffle_epi8(wanted, _mm_loadu_si128(from + 0)), zero);
        const __m128i s1 = _mm_sad_epu8(_mm_shuffle_epi8(wanted, _mm_loadu_si128(from + 1)), zero);
        const __m128i s2 = _mm_sad_epu8(_mm_shuffle_epi8(wanted, _mm_loadu_si128(from + 2)), zero);
        const __m128i s3 = _mm_sad_epu8(_mm_shuffle_epi8(wanted, _mm_loadu_si128(from + 3)), zero);
        // The eight sums (each below 9) as eight 16-bit words, then bytes.
        const __m128i words = _mm_packs_epi32(_mm_packs_epi32(s0, s1), _mm_packs_epi32(s2, s3));
        const __m128i none = _mm_cmpeq_epi16(words, zero);
        const auto untouched = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(none, none))) & 0xFFu;
        const uint64_t touched = uint64_t{~untouched & 0xFFu} << (cell % 64);
        if (cell < 64) {
            low |= touched;
        } else {
            high |= touched;
        }
    }
    bits[0] |= low;
    bits[1] |= high;
}

const bool HasSsse3 = __builtin_cpu_supports("ssse3");
#endif

void AddRecolouredCells(const uint8_t* colours, uint16_t recoloured, CellBits& bits)
{
#ifdef TESSERIUM_MIRROR_SSSE3
    if (HasSsse3) {
        AddRecolouredCellsByEights(colours, recoloured, bits);
        return;
    }
#endif
    AddRecolouredCellsOneByOne(colours, recoloured, bits);
}

}  // namespace

PageMirror::PageMirror() : colours_(FramePixels, 0), cells_(static_cast<size_t>(FrameHeight) * FrameRowCells, 0)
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
            }
        }
        // So is an unchanged cell that holds a colour that changed.
        if (recoloured != 0) AddRecolouredCells(colours, recoloured, changed);
        changes.AddGroups(y, changed);
    }
    valid_ = true;
}

}  // namespace host
