#!/usr/bin/env bash
# Fuzzes the INI reader (src/config/ini_fuzz.cpp) with libFuzzer under AddressSanitizer
# and UndefinedBehaviorSanitizer: configures a clang build with TESSERIUM_FUZZ=ON, builds
# ini_fuzz and runs it for SECONDS (default 300), growing a corpus in the build folder.
# A crash, a sanitizer report, a leak, a failed check of the target or an input that takes
# longer than 5 seconds stops the run; the input that did it is written to BUILD_DIR.
#
# usage: bench/ini_fuzz.sh [SECONDS] [BUILD_DIR]   (BUILD_DIR default: build-fuzz)
# Exits 0 when the run found nothing, 77 when no clang is installed, else non-zero.
set -euo pipefail

seconds=${1:-300}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build-fuzz}

clangxx=$(command -v clang++-14 || command -v clang++ || true)
if [[ -z "$clangxx" ]]; then
    echo "ini_fuzz: no clang++ installed, skipped"
    exit 77
fi

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$clangxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSERIUM_FUZZ=ON -DTESSERIUM_SANITIZE=ON -DTESSERIUM_BENCH=OFF > /dev/null
cmake --build "$build" --target ini_fuzz -j"$(nproc)" > "$build/ini_fuzz_build.log" 2>&1 || {
    cat "$build/ini_fuzz_build.log"
    exit 1
}

corpus=$build/ini_fuzz_corpus
mkdir -p "$corpus"
exec "$build/src/config/ini_fuzz" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
    -max_len=4096 -dict="$root/src/config/ini_fuzz.dict" -artifact_prefix="$build/ini_fuzz-" \
    -print_final_stats=1 "$corpus" "$root/src/config/ini_fuzz_seeds"
