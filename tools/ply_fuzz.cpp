// libFuzzer target for the model reader of PLY files, ASCII and binary in either byte
// order: every input is such a file (model_fuzz.h), run by bench/ply_fuzz.sh.
#include "tools/model_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return tool::FuzzModelReader(tool::ModelFormat::Ply, data, size);
}
