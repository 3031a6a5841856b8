// libFuzzer target for the model reader of STL files, ASCII and binary: every input is
// such a file (model_fuzz.h), run by bench/stl_fuzz.sh.
#include "tools/model_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return tool::FuzzModelReader(tool::ModelFormat::Stl, data, size);
}
