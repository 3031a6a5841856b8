// tesserium-lib: builds, lists, checks, appends and extracts object libraries.
#include <iostream>
#include <string>
#include <vector>

#include "tools/commands.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    return tool::RunTool(args, std::cout, std::cerr);
}
