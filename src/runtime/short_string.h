// ShortString: a length byte followed by up to 255 single-byte characters, and the
// helpers the configuration code is built on: upper-casing, trimming a set of characters
// at either end, and exact-size heap copies (HeapStr).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

struct ShortString {
    uint8_t length = 0;
    char chars[255] = {};

    ShortString() = default;
    // The first 255 characters of text.
    ShortString(std::string_view text)  // NOLINT: implicit, like a string literal
    {
        length = static_cast<uint8_t>(text.size() > 255 ? 255 : text.size());
        std::memcpy(chars, text.data(), length);
    }
    ShortString(const char* text) : ShortString(std::string_view(text)) {}         // NOLINT
    ShortString(const std::string& text) : ShortString(std::string_view(text)) {}  // NOLINT
    std::string_view View() const { return {chars, length}; }
    std::string Str() const { return std::string(chars, length); }
    bool operator==(const ShortString& other) const { return View() == other.View(); }
};

// The character set that every trim of the configuration code uses: the space (20h) only.
inline const ShortString SpaceChars{" "};

// S with every byte 61h..7Ah (a..z) replaced by the byte 20h lower; every other byte,
// 80h..FFh included, unchanged.
ShortString UpperCaseStr(const ShortString& s);
// S without its leading run of characters that belong to the set `chars`.
ShortString TrimLeftChars(const ShortString& chars, const ShortString& s);
// S without its trailing run of characters that belong to the set `chars`.
ShortString TrimRightChars(const ShortString& chars, const ShortString& s);
// TrimRightChars, then TrimLeftChars, both with SpaceChars: how lines and tokens are trimmed.
ShortString TrimSpaces(const ShortString& s);

// An owning handle of a ShortString in a heap block of its own (the program's heap,
// GetMem), sized exactly to it: the length byte and the characters, no spare room. The
// null handle stands for the empty string, and the empty string is never allocated. A heap
// string never changes once made, so its block size is always its length byte + 1.
class HeapStr {
public:
    HeapStr() = default;
    HeapStr(const HeapStr&) = delete;
    HeapStr& operator=(const HeapStr&) = delete;
    HeapStr(HeapStr&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    HeapStr& operator=(HeapStr&& other) noexcept;
    ~HeapStr() { Release(); }

    bool IsNull() const { return block_ == nullptr; }
    // The characters; the null handle reads as the empty string.
    std::string_view View() const
    {
        return block_ ? std::string_view(reinterpret_cast<const char*>(block_ + 1), block_[0]) : std::string_view();
    }
    ShortString Get() const { return ShortString(View()); }
    // Bytes of the block: 0 for the null handle, else length + 1.
    uint16_t BlockSize() const { return block_ ? static_cast<uint16_t>(block_[0] + 1) : 0; }

private:
    friend HeapStr StrToHeap(const ShortString& s);
    friend void FreeHeapStr(HeapStr p);
    void Release();

    uint8_t* block_ = nullptr;  // [length][characters]
};

// A heap copy of S: the null handle when S is empty, otherwise a new block of
// length(S) + 1 bytes. Running out of heap ends the process with run-time error 203.
HeapStr StrToHeap(const ShortString& s);
// Releases the block of P (length byte + characters); the null handle is ignored.
void FreeHeapStr(HeapStr p);

// A block of `size` bytes of the program's heap; ends the process with run-time error 203
// (heap overflow) when the heap cannot give it.
void* HeapAllocate(uint16_t size);
