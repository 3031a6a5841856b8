// Whether an executable carries an object library: bytes past its load image, found by the
// rules of its format as the program finds them.
#pragma once

#include <string>

#include "host/host_files.h"

bool CarriesLibrary(const std::string& executablePath, host::HostFiles& files);
