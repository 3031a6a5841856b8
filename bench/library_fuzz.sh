#!/usr/bin/env bash
# Fuzzes the object library's start-up steps and check (src/library/library_fuzz.cpp) with
# libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer: configures a clang build
# with TESSERIUM_FUZZ=ON, builds library_fuzz and runs it for SECONDS (default 600),
# growing a corpus in the build folder. A crash, a sanitizer report, a leak, a failed check
# of the target or an input that takes longer than 10 seconds stops the run; the input
# that did it is written to BUILD_DIR.
#
# usage: bench/library_fuzz.sh [SECONDS] [BUILD_DIR]   (BUILD_DIR default: build-library-fuzz)
# Exits 0 when the run found nothing, 77 when no clang is installed, else non-zero.
set -euo pipefail

seconds=${1:-600}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build-library-fuzz}

clangxx=$(command -v clang++-14 || command -v clang++ || true)
if [[ -z "$clangxx" ]]; then
    echo "library_fuzz: no clang++ installed, skipped"
    exit 77
fi

mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$clangxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSERIUM_FUZZ=ON -DTESSERIUM_SANITIZE=ON -DTESSERIUM_BENCH=OFF > "$build/library_fuzz_configure.log" 2>&1 || {
    cat "$build/library_fuzz_configure.log"
    exit 1
}
cmake --build "$build" --target library_fuzz -j"$(nproc)" > "$build/library_fuzz_build.log" 2>&1 || {
    cat "$build/library_fuzz_build.log"
    exit 1
}

corpus=$build/library_fuzz_corpus
mkdir -p "$corpus"
exec "$build/src/library/library_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=70000 -artifact_prefix="$build/library_fuzz-" -print_final_stats=1 \
    "$corpus" "$root/src/library/library_fuzz_seeds"
