/*
 * These tests fix the memory layout of a cloud by copying raw bytes into the buffer and reading
 * them through PointCloud, then the reverse. They also check the bounds when the stored count is
 * too large or there is no buffer.
 */
#include "engine/point_cloud.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/test_cloud.h"

TEST(PointCloud, BytesAreTheCountThenThePoints)
{
    EXPECT_EQ(PointCloud::BytesFor(0), 2u);
    // 10922 is the largest count that fits in 64 KiB; one more point would need 65540 bytes.
    EXPECT_EQ(PointCloud::BytesFor(10922), 65534u);

    // An object body as the library file holds it: count 2, then (1, -2, 3), (-32768, 32767, 0).
    const uint8_t body[] = {0x02, 0x00, 0x01, 0x00, 0xFE, 0xFF, 0x03, 0x00, 0x00, 0x80, 0xFF, 0x7F, 0x00, 0x00};
    TestCloud cloud(2);
    ASSERT_EQ(cloud->ByteCapacity(), sizeof body);
    std::memcpy(cloud->Bytes(), body, sizeof body);
    EXPECT_EQ(cloud->Count(), 2);
    EXPECT_EQ(cloud.Points(), (std::vector<Point3>{{1, -2, 3}, {-32768, 32767, 0}}));

    cloud->SetCount(1);
    (*cloud)[0] = Point3{-1, 256, 2};
    // Count 1, then -1, 256 and 2, low byte first.
    EXPECT_EQ(0, std::memcmp(cloud->Bytes(), "\x01\x00\xFF\xFF\x00\x01\x02\x00", 8));
}

TEST(PointCloud, SizeNeverPassesTheCapacity)
{
    TestCloud cloud(3);
    const uint8_t tooMany[] = {0x10, 0x00};  // a count of 16 read into a buffer of 3
    std::memcpy(cloud->Bytes(), tooMany, 2);
    EXPECT_EQ(cloud->Count(), 16);
    EXPECT_EQ(cloud->Size(), 3);

    PointCloud none;
    EXPECT_FALSE(none.HasBuffer());
    EXPECT_EQ(none.Capacity(), 0);
    EXPECT_EQ(none.ByteCapacity(), 0u);
    EXPECT_EQ(none.Size(), 0);
    EXPECT_EQ(none.Points(), nullptr);
}
