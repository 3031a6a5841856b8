/*
 * Walks the whole table of built-in shapes and checks that each one can be made, converted to
 * library points, stored and shown by name. A failed ASSERT ends the walk, so later shapes go
 * unchecked; a failed EXPECT lets it go on.
 */
#include "tools/shapes.h"

#include <gtest/gtest.h>

#include <set>

#include "driver/info_line.h"
#include "library/library_format.h"
#include "screen/text.h"
#include "tools/sampling.h"

namespace {

TEST(BuiltInShapes, EachMakesExactlyTheAskedPointsAndSpreadsThem)
{
    std::set<std::string> ids;
    for (const tool::ShapeInfo& s : tool::BuiltInShapes()) {
        SCOPED_TRACE(s.id);
        EXPECT_TRUE(ids.insert(s.id).second) << "ids are unique";
        // One point is the least MakeShape accepts, where spacing by n - 1 would divide by zero.
        for (const uint32_t n : {1u, 37u, s.defaultPoints}) {
            const std::vector<tool::Vec3> points = tool::MakeShape(s.id, n);
            ASSERT_EQ(points.size(), n);
            for (const tool::Vec3& p : points) ASSERT_TRUE(tool::Finite(p));
        }
        // Made into library points, the default shape has few coincident points.
        std::vector<Point3> out;
        std::string error;
        ASSERT_TRUE(tool::ToLibraryPoints(tool::MakeShape(s.id, s.defaultPoints), out, error)) << error;
        std::set<std::tuple<int, int, int>> distinct;
        // Division truncates toward zero, so -63 and 63 share cell 0.
        for (const Point3& p : out) distinct.insert({p.x / 64, p.y / 64, p.z / 64});
        // For 900 points, at least 301 cells must be occupied.
        EXPECT_GT(distinct.size(), out.size() / 3);
        EXPECT_LE(s.defaultPoints, library::MostPointsFor(static_cast<uint32_t>(s.name.size())));
        for (const char c : s.name) EXPECT_TRUE(c >= 32 && static_cast<unsigned char>(c) <= 128);
        // The information line shows the whole name.
        EXPECT_LE(TextWidth(ShortString(s.name)), InfoNameWidth) << s.name;
    }
    EXPECT_GE(ids.size(), 30u);
    EXPECT_EQ(tool::FindShape("no-such-shape"), nullptr);
}

}  // namespace
