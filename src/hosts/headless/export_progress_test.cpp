/*
 * Collects what ExportProgress writes in a string and passes made-up moments, so the rate limit is
 * checked without waiting.
 */
#include "hosts/headless/export_progress.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

TEST(ExportProgress, OneLineRewrittenAtMostTenTimesASecond)
{
    std::string written;
    ExportProgress progress(true, 300, [&](const std::string& text) { written += text; });
    const auto start = ExportProgress::Clock::now();
    progress.Update(1, start);
    progress.Update(2, start + std::chrono::milliseconds(50));   // too soon
    progress.Update(3, start + std::chrono::milliseconds(150));  // shown
    progress.Finish(start + std::chrono::milliseconds(160));
    // One for frame 1, one for frame 3, and one for Finish, which is shown although only 10 ms
    // have passed.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\r'), 3);
    EXPECT_EQ(written.find("frame 2 "), std::string::npos);
    // The seconds are left out, as the constructor read the clock slightly before start.
    EXPECT_NE(written.find("\rtesserium: frame 3 of 300, "), std::string::npos);
    EXPECT_TRUE(written.ends_with("\033[K\n")) << written;
    progress.Finish();  // once only
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1);
}

TEST(ExportProgress, NothingWhenStandardErrorIsNoTerminal)
{
    std::string written;
    ExportProgress progress(false, std::nullopt, [&](const std::string& text) { written += text; });
    progress.Update(10);
    progress.Finish();
    EXPECT_EQ(written, "");
    // 1.25 is exact in binary, and the tie is rounded to the even digit, 1.2.
    EXPECT_EQ(ExportProgress::Line(42, std::nullopt, 1.25), "tesserium: frame 42, 1.2 s");
    EXPECT_EQ(ExportProgress::Line(42, 100, 61.0), "tesserium: frame 42 of 100, 61.0 s");
}

}  // namespace
}  // namespace host
