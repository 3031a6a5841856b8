#include "hosts/common/frame_changes.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

TEST(FrameChanges, NearbySpansJoin)
{
    FrameChanges changes;
    EXPECT_TRUE(changes.Empty());
    changes.Add(5, 10, 10);
    changes.Add(5, 11, 11);
    changes.Add(5, 11 + FrameChanges::JoinGap, 20);  // near enough
    changes.Add(5, 21 + FrameChanges::JoinGap, 40);  // too far
    changes.Add(9, 0, 639);
    ASSERT_EQ(changes.rows[5].size(), 2u);
    EXPECT_EQ(changes.rows[5][0].first, 10);
    EXPECT_EQ(changes.rows[5][0].last, 20);
    EXPECT_EQ(changes.rows[5][1].first, 21 + FrameChanges::JoinGap);
    EXPECT_EQ(changes.firstRow, 5);
    EXPECT_EQ(changes.lastRow, 9);
    changes.Clear();
    EXPECT_TRUE(changes.Empty());
    EXPECT_TRUE(changes.rows[5].empty());
}

std::vector<std::pair<int, int>> Spans(const FrameChanges& changes, int row)
{
    std::vector<std::pair<int, int>> spans;
    for (const FrameChanges::Span span : changes.rows[static_cast<size_t>(row)])
        spans.emplace_back(span.first, span.last);
    return spans;
}

// What a picture drawn two frames ago lacks: the changes of both frames since.
TEST(MergeChanges, HoldsTheSpansOfBothInOrder)
{
    FrameChanges a;
    a.Add(3, 100, 110);
    a.Add(3, 300, 300);
    a.Add(7, 5, 6);
    FrameChanges b;
    b.Add(3, 50, 60);
    b.Add(3, 105, 200);  // overlaps a's first
    b.Add(200, 639, 639);
    FrameChanges out;
    out.Add(100, 0, 639);  // what was there before goes
    MergeChanges(a, b, out);
    using Spans = std::vector<std::pair<int, int>>;
    const auto spans = [&](int row) {
        Spans all;
        for (const FrameChanges::Span& span : out.rows[static_cast<size_t>(row)])
            all.emplace_back(span.first, span.last);
        return all;
    };
    EXPECT_EQ(spans(3), (Spans{{50, 60}, {100, 200}, {300, 300}}));
    EXPECT_EQ(spans(7), (Spans{{5, 6}}));
    EXPECT_EQ(spans(200), (Spans{{639, 639}}));
    EXPECT_TRUE(spans(100).empty());
    EXPECT_EQ(out.firstRow, 3);
    EXPECT_EQ(out.lastRow, 200);
    MergeChanges(FrameChanges{}, FrameChanges{}, out);
    EXPECT_TRUE(out.Empty());
}

TEST(FindChanges, GroupsOfEightThatChangedInNumberOrInColour)
{
    std::vector<uint8_t> before(FramePixels, 0);
    std::vector<uint8_t> now(FramePixels, 0);
    const auto at = [](int x, int y) { return static_cast<size_t>(y * FrameWidth + x); };
    before[at(100, 10)] = 7;                     // a point that goes ...
    now[at(300, 10)] = 7;                        // ... and comes back elsewhere
    now[at(17, 10)] = 7;                         // within JoinGap of nothing: a group of its own
    before[at(500, 20)] = now[at(500, 20)] = 9;  // unchanged, but colour 9 may change
    now[at(639, 349)] = 1;
    std::array<bool, 16> recoloured{};
    FrameChanges changes;
    FindChanges(now.data(), before.data(), recoloured, changes);
    EXPECT_EQ(Spans(changes, 10), (std::vector<std::pair<int, int>>{{16, 23}, {96, 103}, {296, 303}}));
    EXPECT_TRUE(Spans(changes, 20).empty());
    EXPECT_EQ(Spans(changes, 349), (std::vector<std::pair<int, int>>{{632, 639}}));
    EXPECT_EQ(changes.firstRow, 10);
    EXPECT_EQ(changes.lastRow, 349);

    recoloured[9] = true;  // the palette entry of colour 9 changed: its pixels show anew
    FindChanges(now.data(), before.data(), recoloured, changes);
    EXPECT_EQ(Spans(changes, 20), (std::vector<std::pair<int, int>>{{496, 503}}));

    recoloured[0] = true;  // the background changed colour: everything
    FindChanges(now.data(), now.data(), recoloured, changes);
    for (const int row : {0, 174, 349}) EXPECT_EQ(Spans(changes, row), (std::vector<std::pair<int, int>>{{0, 639}}));
}

}  // namespace
}  // namespace host
