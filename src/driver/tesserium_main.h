// The program's entry: start-up, the show and shutdown, ending the process.
#pragma once

// Runs the program on the bound machine. It ends the process through Halt (the exit
// chain undoes the hooks); the result exists only for the caller's signature.
int TesseriumMain();
