// The show loop and its state machine: objects form out of one another, are held, and
// follow one another in random order without repeats, with explosions between them.
#pragma once

// Sets the show state that the first frame starts from: seeds the generator from the time
// of day, draws the rotation speeds and colour steps, loads the library's last object as
// the first target and fills CurrentCloud with a random cloud of its size.
void InitialiseShow();

// One frame: draws the hidden page, shows it, advances the state machine, tests the
// mouse and waits out the frame's 33 ms.
void RunFrame();

// Runs frames until a mouse button, a mouse movement or a key; then takes one waiting key.
void RunShow();

// The end of a hold: speed drift, then an explosion or the next object, then the morph.
void ChooseNext();

// ExplosionCopies identical groups of 10..40 random points into TargetCloud.
void BuildExplosion();
