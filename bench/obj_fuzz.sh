#!/usr/bin/env bash
# Fuzzes the model reader of OBJ files (tools/obj_fuzz.cpp, tools/model_fuzz.h) with
# libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer (bench/fuzz_target.sh):
# runs it for SECONDS (default 300); an input that takes longer than 10 seconds stops the
# run too.
#
# usage: bench/obj_fuzz.sh [SECONDS] [BUILD_DIR]   (BUILD_DIR default: build-model-fuzz)
# Exits 0 when the run found nothing, 77 when no clang is installed, else non-zero.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
exec "$root/bench/fuzz_target.sh" obj_fuzz tools "${1:-300}" "${2:-$root/build-model-fuzz}" \
    -timeout=10 -max_len=16384 -dict="$root/tools/model_fuzz.dict"
