// The commands of tesserium-lib, the object-library tool:
//
//   build OUT ITEM [--name TEXT] [--points N] [ITEM ...]
//   list LIB            check LIB            shapes
//   append [--replace] EXE LIB OUT           extract EXE OUT
//   render LIB INDEX|all OUT.png [--angles X Y Z]
//   help [COMMAND]      COMMAND --help       --version
//
// LIB may also be an executable that carries a library. Exit codes: 0 done (check: the
// library is sound), 1 bad input or an unsound library, 2 a bad command line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tool {

inline constexpr int Done = 0;
inline constexpr int BadInput = 1;
inline constexpr int BadCommandLine = 2;

// args without the program's name. Results on out, messages and progress on err.
int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string UsageText();

}  // namespace tool
