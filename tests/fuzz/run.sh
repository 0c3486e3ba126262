#!/usr/bin/env bash
# Builds the ParseInteger fuzzer with clang and runs it for a bounded time.
#   tests/fuzz/run.sh [build-dir] [seconds]
# Everything it writes (binary, corpus, crash inputs) goes into build-dir.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${1:-$(mktemp -d)}"
seconds="${2:-30}"
cxx="${FUZZ_CXX:-clang++}"

mkdir -p "$out/corpus"
out="$(cd "$out" && pwd)"

fuzzer="$out/ParseIntegerFuzz"
# Compile only when the fuzzer, the rules it includes or this script (the
# flags) changed since the last build: every test run calls this script.
if [ ! -x "$fuzzer" ] || [ -n "$(find "$here" "$root/src/rules" -newer "$fuzzer" -print -quit)" ]; then
    "$cxx" -std=c++20 -O1 -g -Wall -Wextra -Wpedantic \
        -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
        -I "$root/src" \
        "$here/ParseIntegerFuzz.cpp" "$root/src/rules/NumberText.cpp" \
        -o "$fuzzer"
fi

echo "fuzzing for ${seconds}s in $out"
# libFuzzer exits non-zero on a crash or a mismatch; set -e passes that on.
"$fuzzer" \
    -max_total_time="$seconds" \
    -max_len=16 \
    -print_final_stats=1 \
    -artifact_prefix="$out/" \
    "$out/corpus"
