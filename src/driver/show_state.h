// The show state: shared by the start-up sequence, the show loop, colour cycling and the
// intro. Values are the ones the start-up sequence begins with.
#pragma once

#include <cstdint>

#include "engine/point_cloud.h"

inline uint8_t* ShownFlags = nullptr;  // ObjectCount bytes: objects shown in this cycle
inline uint16_t ShownCount = 1;        // flags set in ShownFlags
inline uint16_t CurrentIndex = 0;      // object formed or held, or GeneratedIndex
inline uint16_t PreviousIndex = 0;     // the one before it, or GeneratedIndex
inline uint16_t CandidateIndex = 0;    // random draw while the next object is chosen
inline uint16_t GeneratedIndex = 0;    // stands for a cloud the program made (ObjectCount)
inline bool Morphing = true;           // a morph runs (true) or an object is held (false)
inline uint16_t FramesLeft = 100;      // frames left in the current morph or hold

inline PointCloud CurrentCloud;   // rotated and drawn
inline PointCloud TargetCloud;    // the morph target: the object loaded last, or an explosion
inline PointCloud PreviousCloud;  // copy of the target before the current one
inline PointCloud RotatedCloud;   // room for a rotated copy of CurrentCloud; the frame rotates as it plots

inline int16_t AngleX = 0;  // whole degrees 0..359
inline int16_t AngleY = 0;
inline int16_t AngleZ = 0;
inline int8_t SpeedX = 0;  // degrees per frame
inline int8_t SpeedY = 0;
inline int8_t SpeedZ = 0;
inline uint16_t CameraDistance = 8000;  // distance term of the projection

inline double ColourR = 15.0;  // colour channels
inline double ColourG = 15.0;
inline double ColourB = 15.0;
inline double ColourStepR = 1.0;  // per-frame change of each channel
inline double ColourStepG = 1.0;
inline double ColourStepB = 1.0;
inline uint8_t ColourLevelR = 0;  // truncated channels of the current frame
inline uint8_t ColourLevelG = 0;
inline uint8_t ColourLevelB = 0;

inline uint8_t SavedVideoMode = 0x03;   // BIOS video mode found at start, restored at shutdown
inline bool QuitRequested = false;      // set by the show loop's mouse test
inline bool FirstObjectPending = true;  // cleared when the show first moves on
inline uint8_t ExplosionCopies = 4;     // identical groups in an explosion cloud

// Every variable above back to its start-up value (buffers are forgotten, not freed).
void ResetShowState();
