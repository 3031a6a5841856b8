/*
 * Checks the parts of the video writer that can be judged without decoding a video: which size
 * texts and file names it accepts, and that a run without frames or an abandoned run leaves its
 * folder empty. The first test calls static functions alone and runs in any build. The second
 * drives real encoders and skips itself in a build without them.
 */
#include "hosts/headless/video_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scratch_dir.h"

namespace host {
namespace {

TEST(VideoWriter, KnowsItsKindsAndSizes)
{
    struct Case {
        const char* size;
        bool good;
        int width, height;
    };
    // 641 fails for being odd, while 62 and 8194 are even and fail by lying just outside 64 to
    // 8192. 640X480 shows that a capital X separates the numbers too.
    for (const Case c : {Case{"1280x960", true, 1280, 960}, Case{"640X480", true, 640, 480},
                         Case{"1920x1080", true, 1920, 1080}, Case{"641x480", false, 0, 0}, Case{"62x62", false, 0, 0},
                         Case{"8194x8192", false, 0, 0}, Case{"1280", false, 0, 0}, Case{"x960", false, 0, 0},
                         Case{"12a0x960", false, 0, 0}, Case{"999999x960", false, 0, 0}}) {
        SCOPED_TRACE(c.size);
        int width = 0, height = 0;
        std::string error;
        EXPECT_EQ(VideoWriter::ParseSize(c.size, width, height, error), c.good) << error;
        if (c.good) {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        } else {
            EXPECT_TRUE(error.starts_with("--video-size: ")) << error;
        }
    }
    std::string error;
    for (const char* name : {"a.mp4", "A.MP4", "dir.x/b.webm"}) EXPECT_TRUE(VideoWriter::KnownKind(name, error));
    // Only the ending after the last dot counts: mp4 alone has no dot, and a.mp4.gif ends as
    // another kind.
    for (const char* name : {"a.mkv", "mp4", "a.mp4.gif"}) EXPECT_FALSE(VideoWriter::KnownKind(name, error));
}

TEST(VideoWriter, LeavesNothingWithoutAFrameOrWhenAbandoned)
{
    if (!VideoWriter::BuiltIn()) GTEST_SKIP() << "built without FFmpeg's libraries";
    ScratchDir dir;
    std::string error;
    {
        // Each writer has its own block, so it is destroyed before the folder is listed at the
        // end.
        VideoWriter writer;
        ASSERT_TRUE(writer.Open(dir / "none.mp4", DefaultVideoWidth, DefaultVideoHeight, error)) << error;
        EXPECT_TRUE(writer.Finish(1'000'000, error));
    }
    {
        VideoWriter writer;
        ASSERT_TRUE(writer.Open(dir / "dropped.webm", 640, 480, error)) << error;
        const std::vector<uint8_t> page(640 * 350, 1);
        std::array<uint32_t, 16> argb{};
        argb.fill(0xFFFFFFFFu);
        ASSERT_TRUE(writer.AddFrame(page.data(), argb, 0, error)) << error;
        writer.Tone(10, 1000);
        // This is more than one video frame (about 33,333 microseconds at 30 a second) after the
        // first, with a tone in between, so Abandon meets a run with picture and sound under way.
        ASSERT_TRUE(writer.AddFrame(page.data(), argb, 40'000, error)) << error;
        writer.Abandon();
    }
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace host
