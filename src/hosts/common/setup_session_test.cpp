#include "hosts/common/setup_session.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(SetupSession, EndsAtTheFirstFrameAfterTheDialogWaitedForAKey)
{
    SetupSession session;
    EXPECT_EQ(SetupSession::Press().kind, InputEvent::Kind::PrintScreen);
    // The start-up pause and the frames before the dialog opens wait for time, not keys.
    session.Waited(false);
    EXPECT_FALSE(session.FrameShown());
    session.Waited(true);   // a question of the dialog
    session.Waited(false);  // the dialog's own pauses
    session.Waited(true);
    EXPECT_TRUE(session.FrameShown());
    // Once only: a run that goes on (the window stays open a moment) is not ended twice.
    session.Waited(true);
    EXPECT_FALSE(session.FrameShown());
}

}  // namespace
}  // namespace host
