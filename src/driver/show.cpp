/*
 * Runs the show as a state machine that steps once per frame. RunFrame draws CurrentCloud on the
 * hidden page, shows it, then advances angles, colours, countdown and zoom; when a hold runs out,
 * the countdown calls ChooseNext. That keeps the old target in PreviousCloud, puts an explosion or
 * a library object into TargetCloud and prepares the morph between them. InitialiseShow sets
 * GeneratedIndex to ObjectCount, which is no object's index and so marks an explosion.
 */
#include "driver/show.h"

#include <cmath>
#include <cstring>

#include "config/settings.h"
#include "devices/keyboard.h"
#include "devices/printscreen.h"
#include "devices/timer.h"
#include "driver/colour_cycling.h"
#include "driver/info_line.h"
#include "driver/library_startup.h"
#include "driver/show_state.h"
#include "engine/morph.h"
#include "engine/plot.h"
#include "engine/random.h"
#include "engine/rotation.h"
#include "library/library_loader.h"
#include "library/library_state.h"
#include "pc/pc.h"
#include "screen/display.h"
#include "screen/screen_state.h"
#include "screen/setup_dialog.h"

namespace {

constexpr uint16_t BandFirstRow = 28;
constexpr uint16_t BandRows = 294;
constexpr uint16_t FrameMs = 33;
constexpr uint16_t NearestDistance = 21;

void CopyCloud(const PointCloud& from, PointCloud& to)
{
    to.SetCount(from.Size());
    std::memcpy(to.Points(), from.Points(), 6u * from.Size());
}

// Whether a drawn candidate may be the next object. With three or more objects: neither
// the current nor the previous one, and not yet shown in this cycle. Smaller libraries
// cannot keep all three rules: two objects alternate, and one object follows itself.
bool Acceptable(uint16_t candidate)
{
    if (ObjectCount >= 3) {
        return candidate != PreviousIndex && candidate != CurrentIndex && ShownFlags[candidate] == 0;
    }
    if (ObjectCount == 2) {
        // During an explosion CurrentIndex is 2, so the last real object is in PreviousIndex:
        // after 1 and an explosion only 0 is accepted.
        const uint16_t lastObject = CurrentIndex == GeneratedIndex ? PreviousIndex : CurrentIndex;
        return candidate != lastObject;
    }
    return true;
}

// Moves one randomly drawn speed by one degree. A speed that starts negative or at 0 can only rise
// here, since the downward step needs more than 1; from 1 on it stays within 1 to 3.
void DriftSpeed()
{
    const uint16_t axis = Random(3);
    int8_t& speed = axis == 0 ? SpeedX : axis == 1 ? SpeedY : SpeedZ;
    const uint16_t direction = Random(2);
    if (direction == 0) {
        if (speed < 3) ++speed;
    } else {
        if (speed > 1) --speed;
    }
}

void ChooseNextObject()
{
    // Without this reset a library of three or more would have every flag set and the loop below
    // would never end. After 0 and then 1 in a library of three, the cleared flags leave 2 as the
    // sole choice.
    if (ShownCount == ObjectCount) {
        std::memset(ShownFlags, 0, ObjectCount);
        ShownCount = 0;
    }
    ++ShownCount;
    do {
        CandidateIndex = Random(ObjectCount);
    } while (!Acceptable(CandidateIndex));
    PreviousIndex = CurrentIndex;
    CurrentIndex = CandidateIndex;
    ShownFlags[CandidateIndex] = 1;
    // The old target must be saved before LoadObject overwrites it, as PrepareMorph takes both
    // clouds.
    CopyCloud(TargetCloud, PreviousCloud);
    LoadObject(TargetCloud, CurrentIndex);
}

// The mouse has been pressed or moved since start-up.
bool MouseTouched()
{
    Registers r{};
    r.ax = 0x0003;
    r.bx = r.cx = r.dx = 0;
    Interrupt(0x33, r);
    return r.bx != 0 || r.cx != MouseStartX || r.dx != MouseStartY;
}

void WaitFrameFloor()
{
    // MsTicks is read again after each Idle, so an early return does not shorten the frame; a
    // frame that took 20 ms idles for 13.
    for (uint16_t now = MsTicks; now < FrameMs; now = MsTicks) Idle(FrameMs - now);
}

void AdvanceAngles()
{
    AngleX = WrapRange(static_cast<int16_t>(AngleX + SpeedX), 0, 359);
    AngleY = WrapRange(static_cast<int16_t>(AngleY + SpeedY), 0, 359);
    AngleZ = WrapRange(static_cast<int16_t>(AngleZ + SpeedZ), 0, 359);
    // An unnamed object is shown unturned from the second frame of its morph until its
    // hold has 50 frames left.
    if (CurrentName.length == 0 && (Morphing || FramesLeft > 50)) {
        if (IntroMessage != 0 && FirstObjectPending) AngleY = 0;
        AngleX = 0;
        AngleZ = 0;
    }
}

// A count of 1 is the last frame of a phase, so a morph of 4 draws four frames. An explosion's
// hold of 0 still draws one frame, since ChooseNext is reached only from the next CountDown.
void CountDown()
{
    if (FramesLeft > 1) {
        --FramesLeft;
    } else if (Morphing) {
        Morphing = false;
        FramesLeft = CurrentIndex == GeneratedIndex ? 0 : ObjectDuration;
    } else {
        ChooseNext();
    }
}

// Takes off a rounded seventh: 8000 loses 1143 and becomes 6857. The last step goes from 23 to 20,
// past NearestDistance, and then the distance stays put.
void Zoom()
{
    if (CameraDistance > NearestDistance) {
        CameraDistance = static_cast<uint16_t>(CameraDistance - std::lround(CameraDistance / 7.0));
    }
}

}  // namespace

void RunFrame()
{
    // The dialog opens only when page 1 is about to be drawn, so page 0 is the one on display; a
    // request waits one frame at most for that.
    if (PrintScreenPressed != 0 && DrawPage == 1) {
        SetupDialog();
        PrintScreenPressed = 0;
    }
    // Zeroed after the dialog, so the time spent in it does not count towards the 33 ms.
    MsTicks = 0;
    UpdateColourLevels();
    WaitRetrace();
    if (ChangePalette != 0 && (IntroMessage == 0 || CurrentName.length != 0)) ApplyColourRamp();
    ClearRows(DrawPage, BandFirstRow, BandRows);
    if (DisplayInfo != 0) DrawInfoLine();

    // A held explosion is drawn in big pixels whatever BigPixels says.
    bool heldExplosion = false;
    if (Morphing) {
        MorphStep(CurrentCloud, TargetCloud, FramesLeft);
    } else {
        heldExplosion = CurrentIndex == GeneratedIndex;
    }
    // Rotated and plotted in one pass, without writing the rotated copy.
    const PointSize size = heldExplosion || BigPixels != 0 ? PointSize::BigPixel : PointSize::Pixel;
    PlotCloud(320, 175, CurrentCloud, Rotation(AngleX, AngleY, AngleZ), static_cast<uint16_t>(CameraDistance + 140), 14,
              size);

    ShowPage(DrawPage);
    DrawPage = static_cast<uint8_t>(1 - DrawPage);
    AdvanceAngles();
    // Tested before CountDown, which may end this morph or start another.
    if (Morphing) AdvanceColours();
    CountDown();
    Zoom();
    if (MouseTouched()) QuitRequested = true;
    WaitFrameFloor();
}

void InitialiseShow()
{
    SeedRandomFromClock();
    SpeedX = static_cast<int8_t>(RandomSign() * (Random(3) + 1));
    SpeedY = static_cast<int8_t>(RandomSign() * (Random(3) + 1));
    SpeedZ = static_cast<int8_t>(RandomSign() * Random(4));
    AngleX = AngleY = AngleZ = 0;
    ColourR = ColourG = ColourB = 15.0;
    ColourStepR = Random(2) + 1;
    ColourStepG = Random(2) + 1;
    ColourStepB = Random(2) + 1;
    CameraDistance = 8000;
    DrawPage = 1;
    std::memset(ShownFlags, 0, ObjectCount);
    Morphing = true;
    FramesLeft = 100;
    // Groups reach 40 points, so 159 points allow 3 copies; below 40 points the result is 0, which
    // turns explosions off.
    if (ExplosionCopies * 40 > MaxPoints) ExplosionCopies = static_cast<uint8_t>(MaxPoints / 40);

    LoadFirstObject();
    GeneratedIndex = ObjectCount;
    PreviousIndex = ObjectCount;

    // The first object forms out of a random cloud of its own size.
    CurrentCloud.SetCount(TargetCloud.Size());
    for (uint16_t i = 0; i < TargetCloud.Size(); ++i) {
        int16_t* coordinates[3] = {&CurrentCloud[i].x, &CurrentCloud[i].y, &CurrentCloud[i].z};
        for (int16_t* c : coordinates) {
            const auto magnitude = static_cast<int16_t>(Random(8000));
            *c = static_cast<int16_t>(magnitude * RandomSign());
        }
    }
}

void RunShow()
{
    do {
        RunFrame();
    } while (!QuitRequested && !KeyAvailable());
    if (KeyAvailable()) ReadKeyChar();
}

void ChooseNext()
{
    DriftSpeed();
    bool explode = false;
    if (Explosions != 0) {
        const uint16_t e = Random(2);
        explode = e == 0 && CurrentIndex != GeneratedIndex && CurrentName.length != 0 && ExplosionCopies > 0;
    }
    if (explode) {
        // ShownFlags and ShownCount stay untouched, so an explosion does not use up a place in the
        // cycle.
        CopyCloud(TargetCloud, PreviousCloud);
        BuildExplosion();
        PreviousIndex = CurrentIndex;
        CurrentIndex = GeneratedIndex;
    } else {
        ChooseNextObject();
    }

    if (RandomMorphDuration != 0) {
        FramesLeft = static_cast<uint16_t>(4 + Random(31));
    } else {
        FramesLeft = static_cast<uint16_t>(MorphDuration);
    }
    // The fixed lengths override the drawn or configured one: 4 frames into an explosion, 30 out
    // of it.
    if (CurrentIndex == GeneratedIndex) FramesLeft = 4;
    PrepareMorph(PreviousCloud, TargetCloud, CurrentCloud);
    if (PreviousIndex == GeneratedIndex) FramesLeft = 30;
    FirstObjectPending = false;
    Morphing = true;
}

void BuildExplosion()
{
    const uint16_t groupSize = static_cast<uint16_t>(10 + Random(31));
    const uint16_t copies = ExplosionCopies;
    TargetCloud.SetCount(static_cast<uint16_t>(groupSize * copies));
    for (uint16_t i = 0; i < groupSize; ++i) {
        int16_t* coordinates[3] = {&TargetCloud[i].x, &TargetCloud[i].y, &TargetCloud[i].z};
        for (int16_t* c : coordinates) {
            // Drawn in its own statement, as C++ leaves the order of two calls within one product
            // open and the same seed could then give other points.
            const int8_t sign = RandomSign();
            *c = static_cast<int16_t>(sign * Random(30000));
        }
    }
    for (uint16_t j = 1; j < copies; ++j) {
        std::memcpy(&TargetCloud[j * groupSize], &TargetCloud[0], 6u * groupSize);
    }
}
