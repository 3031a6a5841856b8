/*
 * Works out where an executable's own bytes end, from its headers and tables alone. ImageLength
 * reads the first 64 bytes, picks the format and hands them to the ELF or the PE reader, or
 * applies the MZ rule itself. Both readers walk their tables with ForEachEntry, decode entries
 * through Fields and keep the largest end that End gives. No step reports a failure: a field that
 * cannot be read is zero, and the caller gets a length all the same.
 */
#include "library/image_length.h"

#include <algorithm>
#include <array>
#include <limits>

namespace library {
namespace {

// Stands for an end too large for int64_t. End returns it in place of a wrapped sum, so such a
// region still wins in std::max.
constexpr int64_t Far = std::numeric_limits<int64_t>::max();

// a + b without passing Far.
int64_t End(uint64_t a, uint64_t b)
{
    // The second test subtracts so that it cannot wrap, and relies on the first to keep Far - a
    // above zero. With a = Far - 10, b = 9 gives Far - 1 and b = 10 gives Far.
    if (a >= static_cast<uint64_t>(Far) || b >= static_cast<uint64_t>(Far) - a) return Far;
    return static_cast<int64_t>(a + b);
}

// Fields of a header read from the file, in the file's byte order.
class Fields {
public:
    Fields(const uint8_t* bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}
    // Checks no bounds: the caller keeps at + size inside the bytes, and size at most 8, or the
    // top bytes are shifted out. The most significant byte is taken first, so 80 01 gives 0x0180 =
    // 384 in little-endian order and 0x8001 in big-endian.
    uint64_t Get(uint32_t at, uint32_t size) const
    {
        uint64_t v = 0;
        for (uint32_t i = 0; i < size; ++i) {
            const uint8_t b = bytes_[bigEndian_ ? at + i : at + size - 1 - i];
            v = v << 8 | b;
        }
        return v;
    }

private:
    const uint8_t* bytes_;
    bool bigEndian_;
};

// Visits each entry of a table of count entries of entrySize bytes at position that lies
// in the file, read in chunks; an entry that cannot be read whole is passed with zeros.
template <typename Visit>
void ForEachEntry(ByteSource& file, uint64_t position, uint64_t count, uint32_t entrySize, Visit visit)
{
    constexpr uint32_t ChunkBytes = 4096;
    std::array<uint8_t, ChunkBytes> chunk{};
    if (entrySize == 0 || entrySize > ChunkBytes || position >= static_cast<uint64_t>(Far)) return;
    // Entries past the end of the file read as zeros and describe nothing.
    const int64_t size = file.Size();
    if (size < 0 || position >= static_cast<uint64_t>(size)) return;
    // A header can claim far more entries than the file has room for, so the count is cut to the
    // whole ones plus one partial. With 100 bytes left and 40-byte entries that is 100 / 40 + 1 =
    // 3.
    count = std::min<uint64_t>(count, (static_cast<uint64_t>(size) - position) / entrySize + 1);
    const uint32_t perChunk = ChunkBytes / entrySize;
    for (uint64_t first = 0; first < count; first += perChunk) {
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(perChunk, count - first));
        // A short read leaves the rest of the buffer as it was; without the clearing, entries of
        // the chunk before would be visited again. This is why the result of ReadAt is not needed.
        chunk.fill(0);
        const uint64_t at = position + first * entrySize;
        if (at >= static_cast<uint64_t>(Far)) return;
        file.ReadAt(static_cast<int64_t>(at), chunk.data(), n * entrySize);
        for (uint32_t i = 0; i < n; ++i) visit(chunk.data() + i * entrySize);
    }
}

// ident is the caller's zero-filled buffer, so header fields that a cut file lacks read as 0.
int64_t ElfImageLength(ByteSource& file, const std::array<uint8_t, 64>& ident)
{
    const bool wide = ident[4] == 2;  // ELFCLASS64
    const bool bigEndian = ident[5] == 2;
    const Fields h(ident.data(), bigEndian);
    const uint32_t word = wide ? 8 : 4;
    const uint64_t phoff = h.Get(wide ? 32 : 28, word);
    const uint64_t shoff = h.Get(wide ? 40 : 32, word);
    const uint32_t base = wide ? 52 : 40;
    // A stated size below the format's fixed 64 or 52 bytes is raised to it, so the length cannot
    // fall inside the header.
    const uint64_t ehsize = std::max<uint64_t>(h.Get(base, 2), wide ? 64 : 52);
    const auto phentsize = static_cast<uint32_t>(h.Get(base + 2, 2));
    uint64_t phnum = h.Get(base + 4, 2);
    const auto shentsize = static_cast<uint32_t>(h.Get(base + 6, 2));
    uint64_t shnum = h.Get(base + 8, 2);

    // Section 0 holds the real counts when they do not fit the header's fields.
    const uint32_t shdrFields = wide ? 64 : 40;
    // Must come before the counts are used. If section 0 lies past the end of the file it reads as
    // zeros, and a count taken from it becomes 0, which skips that table.
    if (shoff != 0 && shentsize >= shdrFields && (shnum == 0 || phnum == 0xFFFF)) {
        std::array<uint8_t, 64> first{};
        file.ReadAt(static_cast<int64_t>(std::min<uint64_t>(shoff, Far)), first.data(), shdrFields);
        const Fields s(first.data(), bigEndian);
        if (shnum == 0) shnum = s.Get(wide ? 32 : 20, word);    // sh_size
        if (phnum == 0xFFFF) phnum = s.Get(wide ? 44 : 28, 4);  // sh_info
    }

    int64_t end = static_cast<int64_t>(ehsize);
    if (phnum != 0) {
        end = std::max(end, End(phoff, phnum * uint64_t{phentsize}));
        const uint32_t need = wide ? 56 : 32;
        // Shorter entries are not decoded, as the field offsets would reach into the next entry.
        // The table's own extent has been counted by then.
        if (phentsize >= need) {
            ForEachEntry(file, phoff, phnum, phentsize, [&](const uint8_t* e) {
                const Fields p(e, bigEndian);
                const uint64_t offset = p.Get(wide ? 8 : 4, word);
                const uint64_t size = p.Get(wide ? 32 : 16, word);
                // A segment without bytes in the file is passed over, or its offset alone could
                // move the end.
                if (size != 0) end = std::max(end, End(offset, size));
            });
        }
    }
    if (shoff != 0 && shnum != 0) {
        end = std::max(end, End(shoff, shnum * uint64_t{shentsize}));
        if (shentsize >= shdrFields) {
            ForEachEntry(file, shoff, shnum, shentsize, [&](const uint8_t* e) {
                const Fields s(e, bigEndian);
                constexpr uint64_t NoBits = 8;  // SHT_NOBITS takes no room in the file
                // Leaves only this visit; the walk goes on with the next section.
                if (s.Get(4, 4) == NoBits) return;
                const uint64_t offset = s.Get(wide ? 24 : 16, word);
                const uint64_t size = s.Get(wide ? 32 : 20, word);
                if (size != 0) end = std::max(end, End(offset, size));
            });
        }
    }
    return end;
}

// The end of a PE file's last section. pe: the signature and the file header that follow
// it, 24 bytes read at peHeader.
int64_t PeImageLength(ByteSource& file, uint64_t peHeader, const uint8_t* pe)
{
    const Fields c(pe, false);
    const uint64_t sections = c.Get(6, 2);
    const uint64_t optionalSize = c.Get(20, 2);
    // The optional header varies in size, so the table has to be located: a signature at 0x80 and
    // 0xE0 optional bytes put it at 0x80 + 0x18 + 0xE0 = 0x178.
    const uint64_t table = peHeader + 24 + optionalSize;
    constexpr uint32_t SectionBytes = 40;
    int64_t end = End(table, sections * SectionBytes);
    int64_t lastSection = 0;
    ForEachEntry(file, table, sections, SectionBytes, [&](const uint8_t* e) {
        const Fields s(e, false);
        const uint64_t size = s.Get(16, 4);    // SizeOfRawData
        const uint64_t offset = s.Get(20, 4);  // PointerToRawData
        if (size != 0 && offset != 0) lastSection = std::max(lastSection, End(offset, size));
    });
    // Section data decides even where it ends before the table does.
    return lastSection != 0 ? lastSection : end;
}

}  // namespace

int64_t ImageLength(ByteSource& file, ExecutableKind* kind)
{
    std::array<uint8_t, 64> head{};
    const uint32_t got = file.ReadAt(0, head.data(), static_cast<uint32_t>(head.size()));
    const auto setKind = [kind](ExecutableKind k) {
        if (kind) *kind = k;
    };

    // Class and byte order must be 1 or 2, because ElfImageLength takes anything but 2 as 32-bit
    // or little-endian. Other values fall through to the MZ rule.
    if (got >= 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F' &&
        (head[4] == 1 || head[4] == 2) && (head[5] == 1 || head[5] == 2)) {
        setKind(ExecutableKind::Elf);
        return ElfImageLength(file, head);
    }

    if (got >= 0x40 && head[0] == 'M' && head[1] == 'Z') {
        const uint64_t peHeader = Fields(head.data(), false).Get(0x3C, 4);
        std::array<uint8_t, 24> pe{};
        // A header offset inside the first 64 bytes, a short read or a wrong signature is no
        // error: the file is then measured as MZ.
        if (peHeader >= 0x40 && file.ReadAt(static_cast<int64_t>(peHeader), pe.data(), 24) == 24 && pe[0] == 'P' &&
            pe[1] == 'E' && pe[2] == 0 && pe[3] == 0) {
            setKind(ExecutableKind::Pe);
            return PeImageLength(file, peHeader, pe.data());
        }
    }

    setKind(ExecutableKind::Mz);
    const Fields mz(head.data(), false);
    // The result can be negative: BytesInLastPage 1 with PageCount 0 gives 0 - 511 = -511.
    return MzImageLength(static_cast<uint16_t>(mz.Get(2, 2)), static_cast<uint16_t>(mz.Get(4, 2)));
}

}  // namespace library
