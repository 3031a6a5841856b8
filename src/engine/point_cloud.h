// Points and cloud buffers.
//
// A cloud in memory is a 16-bit count n followed by n points, contiguous:
//
//   byte 0..1          count, unsigned 16-bit
//   byte 2 + 6i ..     point i: x, y, z, each signed 16-bit
//
// 2 + 6n bytes in all, little-endian, with no padding. This is also the byte layout of an
// object body in the library file, so an object is read straight into a cloud buffer
// (Bytes() is where such a read goes, at most ByteCapacity() bytes).
//
// PointCloud does not own its memory: it is a view over a block of
// BytesFor(capacity) bytes (the start-up sequence allocates the show's buffers with
// GetMem) together with that capacity in points, so every routine that fills a cloud
// knows where to stop. The block must be at least 2-byte aligned; a heap block is.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "clouds are stored little-endian");

struct Point3 {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;

    bool operator==(const Point3&) const = default;
};

static_assert(sizeof(Point3) == 6 && alignof(Point3) == 2, "Point3 is three packed 16-bit words");

class PointCloud {
public:
    // The block size that holds capacity points: 2 + 6 * capacity bytes.
    static constexpr uint32_t BytesFor(uint16_t capacity) { return 2u + 6u * capacity; }

    // No buffer: capacity 0, count 0.
    PointCloud() = default;

    // A view over block, which holds BytesFor(capacity) bytes. The block's contents are
    // taken as they are: the caller sets the count (a fresh block has none yet).
    PointCloud(void* block, uint16_t capacity) : block_(static_cast<uint8_t*>(block)), capacity_(block ? capacity : 0)
    {
        assert(reinterpret_cast<uintptr_t>(block) % alignof(uint16_t) == 0);
    }

    bool HasBuffer() const { return block_ != nullptr; }
    uint16_t Capacity() const { return capacity_; }
    uint32_t ByteCapacity() const { return block_ ? BytesFor(capacity_) : 0; }

    // The count word as stored. It may exceed Capacity() after a raw read of bad data;
    // Size() is the number of points that can safely be visited.
    uint16_t Count() const { return block_ ? *CountWord() : 0; }
    uint16_t Size() const { return Count() < capacity_ ? Count() : capacity_; }
    // Sets the count; count must not exceed Capacity().
    void SetCount(uint16_t count)
    {
        assert(count <= capacity_);
        if (block_) *CountWord() = count;
    }

    // The points, from byte 2 of the block (nullptr without a buffer).
    Point3* Points() { return block_ ? reinterpret_cast<Point3*>(block_ + 2) : nullptr; }
    const Point3* Points() const { return block_ ? reinterpret_cast<const Point3*>(block_ + 2) : nullptr; }
    Point3& operator[](size_t i)
    {
        assert(i < capacity_);
        return Points()[i];
    }
    const Point3& operator[](size_t i) const
    {
        assert(i < capacity_);
        return Points()[i];
    }

    // The raw block: the count at byte 0, the points from byte 2.
    uint8_t* Bytes() { return block_; }
    const uint8_t* Bytes() const { return block_; }

private:
    uint16_t* CountWord() const { return reinterpret_cast<uint16_t*>(block_); }

    uint8_t* block_ = nullptr;
    uint16_t capacity_ = 0;
};
