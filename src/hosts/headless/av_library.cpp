#include "hosts/headless/av_library.h"

#ifdef TESSERIUM_VIDEO

#include <dlfcn.h>

#include <string>

namespace host {

namespace {

AvLibrary library;
bool loaded = false;

// The library's file by its name and major version, as the program was built against it.
std::string Soname(const char* name, int major) { return "lib" + std::string(name) + ".so." + std::to_string(major); }

}  // namespace

const AvLibrary* LoadAvLibrary(std::string& error)
{
    if (loaded) return &library;
    // In the order they need each other; each stays loaded to the end of the process.
    const std::string names[] = {Soname("avutil", LIBAVUTIL_VERSION_MAJOR), Soname("avcodec", LIBAVCODEC_VERSION_MAJOR),
                                 Soname("avformat", LIBAVFORMAT_VERSION_MAJOR)};
    void* handles[3] = {};
    for (int i = 0; i < 3; ++i) {
        handles[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            error = "--video: cannot load FFmpeg's " + names[i] + " (" + dlerror() + ")";
            return nullptr;
        }
    }
    void* const avutil = handles[0];
    void* const avcodec = handles[1];
    void* const avformat = handles[2];
    AvLibrary found;
    const char* missing = nullptr;
#define TESSERIUM_AV_FIND(from, function)                                                \
    found.function = reinterpret_cast<decltype(found.function)>(dlsym(from, #function)); \
    if (!found.function && !missing) missing = #function;
    TESSERIUM_AV_FUNCTIONS(TESSERIUM_AV_FIND)
#undef TESSERIUM_AV_FIND
    if (missing) {
        error = std::string("--video: FFmpeg's libraries have no ") + missing;
        return nullptr;
    }
    library = found;
    loaded = true;
    return &library;
}

const AvLibrary& Av() { return library; }

}  // namespace host

#endif
