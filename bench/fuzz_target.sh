#!/usr/bin/env bash
# Fuzzes one libFuzzer target of the tree under AddressSanitizer and UndefinedBehaviorSanitizer:
# configures a clang build with TESSERIUM_FUZZ=ON in BUILD_DIR, builds TARGET (from
# FOLDER/TARGET.cpp, FOLDER a path from the tree's root: src/config, tools) and runs it for
# SECONDS, growing a corpus in the build folder from the seeds in FOLDER/TARGET_seeds. A
# crash, a sanitizer report, a leak, a failed check of the target or an input slower than
# the target's -timeout stops the run; the input that did it is written to BUILD_DIR. The
# OPTIONs go to libFuzzer as they are.
#
# usage: bench/fuzz_target.sh TARGET FOLDER SECONDS BUILD_DIR [OPTION...]
# Exits 0 when the run found nothing, 77 when no clang is installed, else non-zero.
set -euo pipefail

target=$1
folder=$2
seconds=$3
build=$4
shift 4
root=$(cd "$(dirname "$0")/.." && pwd)

clangxx=$(command -v clang++-14 || command -v clang++ || true)
if [[ -z "$clangxx" ]]; then
    echo "$target: no clang++ installed, skipped"
    exit 77
fi

mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$clangxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSERIUM_FUZZ=ON -DTESSERIUM_SANITIZE=ON -DTESSERIUM_BENCH=OFF > "$build/${target}_configure.log" 2>&1 || {
    cat "$build/${target}_configure.log"
    exit 1
}
cmake --build "$build" --target "$target" -j"$(nproc)" > "$build/${target}_build.log" 2>&1 || {
    cat "$build/${target}_build.log"
    exit 1
}

corpus=$build/${target}_corpus
mkdir -p "$corpus"
exec "$build/$folder/$target" -max_total_time="$seconds" -rss_limit_mb=2048 "$@" \
    -artifact_prefix="$build/$target-" -print_final_stats=1 "$corpus" "$root/$folder/${target}_seeds"
