/*
 * Gives the shared show state its declared start values again in one call; ShownFlags and the four
 * clouds merely lose their buffers, so these have to be released beforehand.
 */
#include "driver/show_state.h"

void ResetShowState()
{
    ShownFlags = nullptr;
    ShownCount = 1;
    CurrentIndex = 0;
    PreviousIndex = 0;
    CandidateIndex = 0;
    GeneratedIndex = 0;
    Morphing = true;
    FramesLeft = 100;
    CurrentCloud = PointCloud();
    TargetCloud = PointCloud();
    PreviousCloud = PointCloud();
    RotatedCloud = PointCloud();
    AngleX = AngleY = AngleZ = 0;
    SpeedX = SpeedY = SpeedZ = 0;
    CameraDistance = 8000;
    ColourR = ColourG = ColourB = 15.0;
    ColourStepR = ColourStepG = ColourStepB = 1.0;
    ColourLevelR = ColourLevelG = ColourLevelB = 0;
    SavedVideoMode = 0x03;
    QuitRequested = false;
    FirstObjectPending = true;
    ExplosionCopies = 4;
}
