#!/usr/bin/env bash
# Fuzzes the object library's start-up steps and check (src/library/library_fuzz.cpp) with
# libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer (bench/fuzz_target.sh):
# runs it for SECONDS (default 600); an input that takes longer than 10 seconds stops the
# run too.
#
# usage: bench/library_fuzz.sh [SECONDS] [BUILD_DIR]   (BUILD_DIR default: build-library-fuzz)
# Exits 0 when the run found nothing, 77 when no clang is installed, else non-zero.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
exec "$root/bench/fuzz_target.sh" library_fuzz src/library "${1:-600}" "${2:-$root/build-library-fuzz}" \
    -timeout=10 -max_len=70000
