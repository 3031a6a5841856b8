// libFuzzer target for the model reader of point files (x y z a line; spaces, tabs,
// commas or semicolons): every input is such a file (model_fuzz.h), run by
// bench/points_fuzz.sh.
#include "tools/model_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return tool::FuzzModelReader(tool::ModelFormat::Points, data, size);
}
