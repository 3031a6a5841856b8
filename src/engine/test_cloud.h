// For tests: a cloud buffer on the test's own storage, of a given capacity.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/point_cloud.h"

// Owns the memory that its PointCloud works on, so the cloud is valid only as long as this object.
class TestCloud {
public:
    // The byte size is rounded up to whole 16-bit words. The points given must fit the capacity.
    explicit TestCloud(uint16_t capacity, std::initializer_list<Point3> points = {})
        : storage_((PointCloud::BytesFor(capacity) + 1) / 2), cloud_(storage_.data(), capacity)
    {
        cloud_.SetCount(static_cast<uint16_t>(points.size()));
        uint16_t i = 0;
        for (const Point3& p : points) cloud_[i++] = p;
    }
    // A copied cloud_ could still refer to the storage of the object it came from.
    TestCloud(const TestCloud&) = delete;
    TestCloud& operator=(const TestCloud&) = delete;

    PointCloud& operator*() { return cloud_; }
    PointCloud* operator->() { return &cloud_; }
    std::vector<Point3> Points() const { return {cloud_.Points(), cloud_.Points() + cloud_.Size()}; }
    const std::vector<uint16_t>& Storage() const { return storage_; }

private:
    // Must stay declared before cloud_, whose initializer takes its data pointer.
    std::vector<uint16_t> storage_;
    PointCloud cloud_;
};
