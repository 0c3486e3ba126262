#!/usr/bin/env bash
# Builds the fuzzers of the settings rules with clang and runs each for a
# bounded time.
#   tests/fuzz/run.sh [build-dir] [seconds]
# Everything it writes (binaries, corpora, crash inputs) goes into build-dir.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${1:-$(mktemp -d)}"
seconds="${2:-30}"
cxx="${FUZZ_CXX:-clang++}"

mkdir -p "$out"
out="$(cd "$out" && pwd)"

# name, the rule it checks, longest input
fuzz() {
    local name=$1 rule=$2 max_len=$3
    local fuzzer="$out/$name"
    mkdir -p "$out/corpus-$name"
    # Compile only when the fuzzer, the rules it includes or this script (the
    # flags) changed since the last build: every test run calls this script.
    if [ ! -x "$fuzzer" ] || [ -n "$(find "$here" "$root/src/rules" -newer "$fuzzer" -print -quit)" ]; then
        "$cxx" -std=c++20 -O1 -g -Wall -Wextra -Wpedantic \
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
            -I "$root/src" \
            "$here/$name.cpp" "$root/src/rules/$rule" \
            -o "$fuzzer"
    fi
    echo "fuzzing $name for ${seconds}s in $out"
    # libFuzzer exits non-zero on a crash or a mismatch; set -e passes that on.
    "$fuzzer" \
        -max_total_time="$seconds" \
        -max_len="$max_len" \
        -print_final_stats=1 \
        -artifact_prefix="$out/$name-" \
        "$out/corpus-$name"
}

fuzz ParseIntegerFuzz NumberText.cpp 16
fuzz ProfileTextFuzz ProfileText.cpp 256
