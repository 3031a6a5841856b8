// The page's URL parameters: the options that every host takes, written as a query
// string, e.g. ?time=12:00:00.00&frames=300. They configure the emulated PC and
// the host, never the show (its settings come only from its INI file).
#pragma once

#include <string>
#include <string_view>

#include "hosts/common/common_options.h"

namespace web {

// Parses a URL query ("", or the text after and with '?'). Parameters, each at most
// once in effect (a later one overrides an earlier one):
//   time=HH:MM:SS.CC  the time of day at start
//   frames=N          a reproducible run: the virtual clock, the picture held at frame N
//   adapter=vga|ega|mono, cpu=8086|286|386, xms-kb=N, heap-kb=N   the machine
//   no-mouse, no-xms                                             (without a value)
// Values may be percent-encoded. Returns false with a one-line error for an unknown
// parameter, a missing or malformed value; a parameter's name is judged before any value.
bool ParseQuery(std::string_view query, host::CommonOptions& options, std::string& error);

// Whether the options ask for the virtual clock (a run of a given number of frames).
inline bool VirtualClock(const host::CommonOptions& options) { return options.frames.has_value(); }

}  // namespace web
