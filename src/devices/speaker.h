// The PC speaker, sounded by timer channel 2, and the BIOS wait that times its clicks.
#pragma once

#include <cstdint>

// Starts the tone at frequencyHz, or retunes it when it is already sounding (then only
// the divisor is reloaded). Frequencies up to 18 Hz, whose divisor would not fit 16
// bits, change nothing.
void SpeakerTone(uint16_t frequencyHz);

// Silences the speaker: clears the gate and data bits of port 61h.
void SpeakerOff();

// Waits milliseconds through the BIOS (INT 15h AH=86h). Where the service is missing
// no wait takes place.
void BiosDelay(uint16_t milliseconds);
