/*
 * Tests the sampling functions on small meshes and point lists whose results can be worked out by
 * hand: shares by area, refusal of degenerate input, very large coordinates, the indices picked by
 * thinning, and the scale and axis directions of library points.
 */
#include "tools/sampling.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using tool::Model;
using tool::Vec3;

// Measures in double, since the squares of 16-bit coordinates would not fit their own type.
double Farthest(const std::vector<Point3>& points)
{
    double d = 0;
    for (const Point3& p : points)
        d = std::max(d, std::hypot(static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z)));
    return d;
}

TEST(SampleSurface, SpreadsPointsByArea)
{
    // Two squares side by side, the right one nine times the left one's area.
    Model m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {5, 0, 0}, {5, 3, 0}, {2, 3, 0}};
    // Two triangles to a square, so the areas are 0.5, 0.5, 4.5 and 4.5.
    m.triangles = {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}};
    std::vector<Vec3> out;
    std::string error;
    ASSERT_TRUE(tool::SampleSurface(m, 10000, 1, out, error));
    ASSERT_EQ(out.size(), 10000u);
    int left = 0;
    for (const Vec3& p : out) {
        EXPECT_EQ(p.z, 0);
        if (p.x <= 1) ++left;
        EXPECT_TRUE((p.x >= 0 && p.x <= 1 && p.y <= 1) || (p.x >= 2 && p.x <= 5 && p.y <= 3));
    }
    // The left square has 1 of 10 units of area, hence 1000 of 10000 points. Points on z = 0 stay
    // there exactly, as the box's centre has z = 0 too.
    EXPECT_NEAR(left, 1000, 60);

    std::vector<Vec3> again;
    ASSERT_TRUE(tool::SampleSurface(m, 10000, 1, again, error));
    EXPECT_EQ(again[1234].x, out[1234].x) << "the same seed gives the same points";
}

TEST(SampleSurface, RefusesAMeshWithoutArea)
{
    Model m;
    m.vertices = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    // One triangle has its corners on a line, the other uses a corner twice; both have zero area
    // in different ways.
    m.triangles = {{0, 1, 2}, {0, 0, 1}};
    std::vector<Vec3> out;
    std::string error;
    EXPECT_FALSE(tool::SampleSurface(m, 10, 1, out, error));
    EXPECT_EQ(error, "the mesh has no area");
}

TEST(SampleSurface, CopesWithHugeCoordinates)
{
    Model m;
    // The cross product of the raw edges would be 1e600, far above the largest double, so this
    // passes only if areas are taken on scaled coordinates. The samples are as large, which puts
    // ToLibraryPoints to the same test.
    m.vertices = {{0, 0, 0}, {1e300, 0, 0}, {0, 1e300, 0}};
    m.triangles = {{0, 1, 2}};
    std::vector<Vec3> out;
    std::string error;
    ASSERT_TRUE(tool::SampleSurface(m, 50, 1, out, error)) << error;
    std::vector<Point3> points;
    ASSERT_TRUE(tool::ToLibraryPoints(out, points, error)) << error;
}

TEST(ThinEvenly, KeepsEveryKthPoint)
{
    std::vector<Vec3> points;
    for (int i = 0; i < 10; ++i) points.push_back({static_cast<double>(i), 0, 0});
    const std::vector<Vec3> thin = tool::ThinEvenly(points, 4);
    ASSERT_EQ(thin.size(), 4u);
    // Index 1 * 10 / 4 is 2 and index 3 * 10 / 4 is 7, both rounded down. Asking for all 10 must
    // leave none out.
    EXPECT_EQ(thin[1].x, 2);
    EXPECT_EQ(thin[3].x, 7);
    EXPECT_EQ(tool::ThinEvenly(points, 10).size(), 10u);
}

TEST(ToLibraryPoints, CentresOnTheBoxAndPutsTheFarthestPointAtThirtyThousand)
{
    const std::vector<Vec3> points = {{10, 10, 10}, {14, 10, 10}, {12, 11, 10}, {12, 10, 12}};
    std::vector<Point3> out;
    std::string error;
    ASSERT_TRUE(tool::ToLibraryPoints(points, out, error));
    // Box centre (12, 10.5, 11); farthest (10, 10, 10) and (14, 10, 10) at sqrt(4 + 0.25 + 1) = 2.29.
    EXPECT_NEAR(Farthest(out), 30000, 1);
    // The first two points mirror each other about the centre in x, 2 to either side, and so come
    // out near 26186 and -26186 with the same y.
    EXPECT_EQ(out[0].x, -out[1].x);
    EXPECT_EQ(out[0].y, out[1].y);
    // In the show's frame: the model's right (x 14) lies at negative x, and its front
    // (z 12, towards the viewer) at negative z, nearer.
    EXPECT_LT(out[1].x, 0);
    EXPECT_GT(out[2].y, 0);
    EXPECT_LT(out[3].z, 0);

    // Coinciding points have no extent to scale by, so the call must fail rather than divide by
    // zero.
    EXPECT_FALSE(tool::ToLibraryPoints({{1, 2, 3}, {1, 2, 3}}, out, error));
    EXPECT_EQ(error, "all its points lie at one place");
}

}  // namespace
