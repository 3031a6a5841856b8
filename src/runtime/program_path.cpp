/*
 * Cuts a path into three shared strings.
 */
#include "runtime/program_path.h"

void SplitProgramPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    ProgramDir = path.substr(0, nameAt);
    // Searching from the name ignores dots in directories: "/a.b/c.d.e" gives "/a.b/", "c" and
    // ".d.e".
    const size_t dot = path.find('.', nameAt);
    if (dot == std::string::npos) {
        ProgramName = path.substr(nameAt);
        ProgramExt.clear();
    } else {
        ProgramName = path.substr(nameAt, dot - nameAt);
        ProgramExt = path.substr(dot);
    }
}
