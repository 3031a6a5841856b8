/*
 * Checks ImageLength on small executables built in memory and on the running program itself. Put
 * writes single header fields, Elf64 builds a 64-bit file out of them, and LengthOf wraps the
 * bytes in a MemoryByteSource and measures them. The built ELF and PE files carry headers and
 * tables without real section contents, since the expected lengths follow from the headers alone.
 */
#include "library/image_length.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using library::ExecutableKind;
using library::ImageLength;
using library::MemoryByteSource;

// Writes v at offset `at` of bytes, size bytes wide, in either byte order.
void Put(std::vector<uint8_t>& bytes, size_t at, uint64_t v, int size, bool big = false)
{
    // Grows the file with zeros, so a built file ends where its farthest field ends.
    if (bytes.size() < at + size) bytes.resize(at + size);
    // i counts from the low byte: 0x200 in four bytes becomes 00 02 00 00, or 00 00 02 00 when big
    // is set.
    for (int i = 0; i < size; ++i) bytes[at + (big ? size - 1 - i : i)] = static_cast<uint8_t>(v >> (8 * i));
}

int64_t LengthOf(const std::vector<uint8_t>& bytes, ExecutableKind* kind = nullptr)
{
    MemoryByteSource source(bytes);
    return ImageLength(source, kind);
}

TEST(ImageLength, MzFromTheFirstSixBytes)
{
    struct Case {
        uint16_t bytesInLastPage, pageCount;
        int32_t length;
    };
    // The page count is rounded down by the unused part of the last page: for (300, 130), 512 *
    // 130 = 66,560 less (-300 AND 1FFh) = 212 gives 66,348. A zero in BytesInLastPage means a full
    // page, and 65,535 pages shows that the product needs more than 16 bits.
    for (const Case c : {Case{0, 80, 40960}, Case{1, 80, 40449}, Case{384, 79, 40320}, Case{511, 1, 511},
                         Case{0, 200, 102400}, Case{300, 130, 66348}, Case{0, 65535, 33553920}, Case{0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.bytesInLastPage << "/" << c.pageCount);
        EXPECT_EQ(library::MzImageLength(c.bytesInLastPage, c.pageCount), c.length);
        std::vector<uint8_t> exe = {'M', 'Z'};
        Put(exe, 2, c.bytesInLastPage, 2);
        Put(exe, 4, c.pageCount, 2);
        // At 100 bytes the file is long enough for the PE test as well; the zero at 0x3C is below
        // 0x40, so the MZ rule still applies.
        exe.resize(100, 0);
        ExecutableKind kind{};
        EXPECT_EQ(LengthOf(exe, &kind), c.length);
        EXPECT_EQ(kind, ExecutableKind::Mz);
    }
}

TEST(ImageLength, MzLooksNeitherAtTheSignatureNorPastSixBytes)
{
    // 512 * 80 = 40,960 less 128 unused bytes is 40,832, one page more than the 40,320 of (384,
    // 79).
    std::vector<uint8_t> bytes = {'x', 'y', 0x80, 0x01, 80, 0};  // 384 in the last page, 80 pages
    EXPECT_EQ(LengthOf(bytes), 40320 + 512);
    // Bytes that cannot be read count as zeros: three bytes give BytesInLastPage only.
    EXPECT_EQ(LengthOf({'M', 'Z', 1}), -511);
    EXPECT_EQ(LengthOf({}), 0);
}

// An ELF file: a header, one program header at 64, a section table at shoff.
std::vector<uint8_t> Elf64(uint64_t shoff, const std::vector<std::array<uint64_t, 3>>& sections, uint64_t segmentOffset,
                           uint64_t segmentSize)
{
    std::vector<uint8_t> f = {0x7F, 'E', 'L', 'F', 2, 1, 1};
    f.resize(64, 0);
    Put(f, 32, 64, 8);     // e_phoff
    Put(f, 40, shoff, 8);  // e_shoff
    Put(f, 52, 64, 2);     // e_ehsize
    Put(f, 54, 56, 2);     // e_phentsize
    Put(f, 56, 1, 2);      // e_phnum
    Put(f, 58, 64, 2);     // e_shentsize
    Put(f, 60, sections.size(), 2);
    Put(f, 64 + 8, segmentOffset, 8);
    Put(f, 64 + 32, segmentSize, 8);
    // Each row is type, offset, size. The last header is written only as far as sh_size, so the
    // file stops 24 bytes short of a whole table and the reader must supply zeros for the rest.
    for (size_t i = 0; i < sections.size(); ++i) {
        const size_t at = shoff + 64 * i;
        Put(f, at + 4, sections[i][0], 4);   // sh_type
        Put(f, at + 24, sections[i][1], 8);  // sh_offset
        Put(f, at + 32, sections[i][2], 8);  // sh_size
    }
    return f;
}

TEST(ImageLength, ElfEndsWithTheLastOfItsHeadersSegmentsAndSections)
{
    constexpr uint64_t ProgBits = 1, NoBits = 8;
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int64_t length;
    };
    // In the first case the NoBits section would end at 0x10280 if it counted; the table ends at
    // 0x3C0. In the second the table ends at 0x380, before the section's 0x400 + 0x100. In the
    // last the file is under 0x140 bytes long, yet the section it describes sets the length.
    const std::vector<Case> cases = {
        {"the section table last",
         Elf64(0x300, {{0, 0, 0}, {ProgBits, 0x200, 0x80}, {NoBits, 0x280, 0x10000}}, 0, 0x200), 0x300 + 3 * 64},
        {"a section after the table", Elf64(0x300, {{0, 0, 0}, {ProgBits, 0x400, 0x100}}, 0, 0x200), 0x500},
        {"a segment last", Elf64(0x300, {{0, 0, 0}}, 0x380, 0x1000), 0x1380},
        {"a cut file: what the headers describe counts", Elf64(0x100, {{ProgBits, 0x100000, 0x10}}, 0, 0x40), 0x100010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExecutableKind kind{};
        EXPECT_EQ(LengthOf(c.file, &kind), c.length);
        EXPECT_EQ(kind, ExecutableKind::Elf);
    }
}

TEST(ImageLength, ElfOfThirtyTwoBitsInBigEndianOrder)
{
    // The segment ends at 0x1F0 and the table at 0x200 + 2 * 40 = 0x250, so section 1 decides with
    // 0x300 + 0x40 = 0x340.
    std::vector<uint8_t> f = {0x7F, 'E', 'L', 'F', 1, 2, 1};
    f.resize(52, 0);
    Put(f, 28, 52, 4, true);     // e_phoff
    Put(f, 32, 0x200, 4, true);  // e_shoff
    Put(f, 40, 52, 2, true);     // e_ehsize
    Put(f, 42, 32, 2, true);     // e_phentsize
    Put(f, 44, 1, 2, true);      // e_phnum
    Put(f, 46, 40, 2, true);     // e_shentsize
    Put(f, 48, 2, 2, true);      // e_shnum
    Put(f, 52 + 4, 0, 4, true);
    Put(f, 52 + 16, 0x1F0, 4, true);  // p_filesz
    Put(f, 0x200 + 40 + 4, 1, 4, true);
    Put(f, 0x200 + 40 + 16, 0x300, 4, true);  // sh_offset
    Put(f, 0x200 + 40 + 20, 0x40, 4, true);   // sh_size
    EXPECT_EQ(LengthOf(f), 0x340);
}

TEST(ImageLength, ElfWithTheSectionCountInSectionZero)
{
    constexpr uint64_t ProgBits = 1;
    std::vector<uint8_t> f = Elf64(0x100, {{0, 0, 0}, {ProgBits, 0x40, 0x10}, {ProgBits, 0x2000, 0x10}}, 0, 0x40);
    // Were the zero taken as it stands, the section table would be skipped and the length would be
    // 64 + 56 = 120, the end of the program header.
    Put(f, 60, 0, 2);  // e_shnum 0: the count is sh_size of section 0
    Put(f, 0x100 + 32, 3, 8);
    EXPECT_EQ(LengthOf(f), 0x2010);
}

TEST(ImageLength, TheRunningTestProgramHasNothingAppended)
{
    std::ifstream in("/proc/self/exe", std::ios::binary);
    const std::vector<uint8_t> self{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Stops the test when the file could not be opened, as an empty one would measure 0 and pass
    // below.
    ASSERT_GT(self.size(), 1000u);
    EXPECT_EQ(LengthOf(self), static_cast<int64_t>(self.size()));
}

TEST(ImageLength, PeEndsWithItsLastSection)
{
    std::vector<uint8_t> f = {'M', 'Z', 0x90, 0, 3, 0};  // the MZ stub's own figures do not count
    f.resize(0x80, 0);
    Put(f, 0x3C, 0x80, 4);
    f.insert(f.end(), {'P', 'E', 0, 0});
    Put(f, 0x80 + 4 + 2, 3, 2);      // NumberOfSections
    Put(f, 0x80 + 4 + 16, 0xE0, 2);  // SizeOfOptionalHeader
    // The same sum as in PeImageLength: 24 covers the signature and the 20-byte file header.
    const size_t table = 0x80 + 24 + 0xE0;
    const uint32_t raw[3][2] = {{0x400, 0x200}, {0x1600, 0x0}, {0x600, 0x1000}};  // pointer, size
    for (int i = 0; i < 3; ++i) {
        Put(f, table + 40 * i + 16, raw[i][1], 4);
        Put(f, table + 40 * i + 20, raw[i][0], 4);
    }
    ExecutableKind kind{};
    // The third section ends at 0x600 + 0x1000 = 0x1600, the first at 0x600; the second has no
    // data and is passed over.
    EXPECT_EQ(LengthOf(f, &kind), 0x1600);
    EXPECT_EQ(kind, ExecutableKind::Pe);

    // Without the PE signature at e_lfanew the file is a plain MZ executable.
    f[0x80] = 'X';
    // The offset at 0x3C still points to 0x80, so the signature alone changes the result, to 1,536
    // - 368 = 1,168.
    EXPECT_EQ(LengthOf(f, &kind), library::MzImageLength(0x90, 3));
    EXPECT_EQ(kind, ExecutableKind::Mz);
}

}  // namespace
