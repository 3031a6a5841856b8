#include "hosts/common/frame_changes.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

std::vector<std::pair<int, int>> Spans(const FrameChanges& changes, int row)
{
    std::vector<std::pair<int, int>> spans;
    for (const FrameChanges::Span span : changes.Row(row)) spans.emplace_back(span.first, span.last);
    return spans;
}

using SpanList = std::vector<std::pair<int, int>>;

// Changes are kept per group of eight columns: a change marks its groups whole, and
// neighbouring groups read back as one span, also across the middle of a row.
TEST(FrameChanges, ChangesMarkWholeGroupsAndNeighboursJoin)
{
    FrameChanges changes;
    EXPECT_TRUE(changes.Empty());
    changes.Add(5, 10, 10);
    changes.Add(5, 11, 20);
    changes.Add(5, 40, 40);    // a group between stays unmarked
    changes.Add(5, 500, 519);  // 500 is in group 62, 519 in 64: across the words
    changes.Add(5, 639, 700);  // clipped to the row
    changes.Add(9, 0, 639);
    changes.Add(2, 8, 15);  // rows in any order
    EXPECT_EQ(Spans(changes, 5), (SpanList{{8, 23}, {40, 47}, {496, 519}, {632, 639}}));
    EXPECT_EQ(Spans(changes, 9), (SpanList{{0, 639}}));
    EXPECT_EQ(Spans(changes, 2), (SpanList{{8, 15}}));
    int first = 0;
    int last = 0;
    ASSERT_TRUE(changes.RowExtent(5, first, last));
    EXPECT_EQ(first, 8);
    EXPECT_EQ(last, 639);
    EXPECT_FALSE(changes.RowExtent(3, first, last));
    EXPECT_EQ(changes.FirstRow(), 2);
    EXPECT_EQ(changes.LastRow(), 9);

    // A later frame's changes add up with these wherever they lie, left of them too.
    FrameChanges later;
    later.Add(5, 200, 207);
    later.Add(1, 0, 0);
    changes.AddChanges(later);
    EXPECT_EQ(Spans(changes, 5), (SpanList{{8, 23}, {40, 47}, {200, 207}, {496, 519}, {632, 639}}));
    EXPECT_EQ(changes.FirstRow(), 1);

    // Every other group of a row: the most spans a row can hold.
    FrameChanges::RowBits alternate{0x5555555555555555ULL, ~uint64_t{0}};
    changes.AddGroups(7, alternate);
    EXPECT_EQ(changes.Row(7).size(), 32u + 1u);  // the high word's 16 groups are one run
    EXPECT_EQ(Spans(changes, 7).back(), (std::pair{512, 639}));

    changes.Clear();
    EXPECT_TRUE(changes.Empty());
    EXPECT_TRUE(changes.Row(5).empty());
    EXPECT_TRUE(changes.Row(7).empty());
}

// What a picture drawn two frames ago lacks: the changes of both frames since.
TEST(MergeChanges, HoldsTheChangesOfBoth)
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
    EXPECT_EQ(Spans(out, 3), (SpanList{{48, 63}, {96, 207}, {296, 303}}));
    EXPECT_EQ(Spans(out, 7), (SpanList{{0, 7}}));
    EXPECT_EQ(Spans(out, 200), (SpanList{{632, 639}}));
    EXPECT_TRUE(Spans(out, 100).empty());
    EXPECT_EQ(out.FirstRow(), 3);
    EXPECT_EQ(out.LastRow(), 200);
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
    now[at(17, 10)] = 7;                         // a group of its own
    before[at(500, 20)] = now[at(500, 20)] = 9;  // unchanged, but colour 9 may change
    now[at(639, 349)] = 1;
    std::array<bool, 16> recoloured{};
    FrameChanges changes;
    FindChanges(now.data(), before.data(), recoloured, changes);
    EXPECT_EQ(Spans(changes, 10), (SpanList{{16, 23}, {96, 103}, {296, 303}}));
    EXPECT_TRUE(Spans(changes, 20).empty());
    EXPECT_EQ(Spans(changes, 349), (SpanList{{632, 639}}));
    EXPECT_EQ(changes.FirstRow(), 10);
    EXPECT_EQ(changes.LastRow(), 349);

    recoloured[9] = true;  // the palette entry of colour 9 changed: its pixels show anew
    FindChanges(now.data(), before.data(), recoloured, changes);
    EXPECT_EQ(Spans(changes, 20), (SpanList{{496, 503}}));

    recoloured[0] = true;  // the background changed colour: everything
    FindChanges(now.data(), now.data(), recoloured, changes);
    for (const int row : {0, 174, 349}) EXPECT_EQ(Spans(changes, row), (SpanList{{0, 639}}));
}

}  // namespace
}  // namespace host
