#!/usr/bin/env bash
# Prints, as Markdown tables, the sizes of the stripped release exes of both
# Windows builds and where the bytes of one of them go, from its link map
# (build/<preset>/Ombrilune.map), with the build they come from. Builds the
# exes first, so the figures are those of the checkout as it is.
#   bash scripts/size-report.sh [PRESET]   (i686-w64-mingw32, the shipped one, by default)
#   bash scripts/size-report.sh --sizes    the exe sizes only
set -euo pipefail
cd "$(dirname "$0")/.."

presets=(i686-w64-mingw32 x86_64-w64-mingw32)
# The size aims (tests/shipped/CMakeLists.txt): the shipped 32-bit exe, the 64-bit one.
declare -A aim=([i686-w64-mingw32]=81920 [x86_64-w64-mingw32]=98304)
parts=${1:-i686-w64-mingw32}
[ "$parts" = --sizes ] && parts=
[ -z "$parts" ] || [[ " ${presets[*]} " == *" $parts "* ]] ||
    { echo "usage: bash scripts/size-report.sh [--sizes | ${presets[*]// / | }]" >&2; exit 2; }

bash scripts/setup.sh >&2
for preset in "${presets[@]}"; do
    [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target Ombrilune Baseline >/dev/null
done

# 117760 -> 117,760
grouped() { printf '%s' "$1" | sed -E ':a; s/([0-9])([0-9]{3})($|,)/\1,\2\3/; ta'; }

# "Debian 12, GCC 12, binutils 2.40": what the preset builds with here.
toolchain_of() {
    local gcc debian binutils
    gcc=$(sed -n 's/^set(CMAKE_CXX_COMPILER_VERSION "\(.*\)")/\1/p' "build/$1"/CMakeFiles/*/CMakeCXXCompiler.cmake)
    debian=$(. /etc/os-release && echo "${NAME%% *} ${VERSION_ID:-}")
    binutils=$("$1-ld" --version | sed -n '1s/.* \([0-9][0-9.]*\)[^ ]*$/\1/p')
    echo "$debian, GCC ${gcc%%.*}, binutils $binutils"
}

echo "Stripped release exes, in bytes ($(toolchain_of i686-w64-mingw32)):"
echo
echo "| build | Ombrilune.exe | aim | Baseline.exe |"
echo "|---|---:|---|---:|"
for preset in "${presets[@]}"; do
    a=$(stat -c %s "build/$preset/bin/Ombrilune.exe")
    b=$(stat -c %s "build/$preset/bin/Baseline.exe")
    verdict="$(grouped "${aim[$preset]}") $([ "$a" -le "${aim[$preset]}" ] && echo ok || echo MISSED)"
    name=${preset%%-*}
    [ "$preset" = i686-w64-mingw32 ] && name="$name (shipped)"
    echo "| $name | $(grouped "$a") | $verdict | $(grouped "$b") |"
done
[ -n "$parts" ] || exit 0

map=build/$parts/Ombrilune.map
exe=build/$parts/bin/Ombrilune.exe
declare -A bytes=()
while IFS=$'\t' read -r n part; do bytes[$part]=$n; done < <(awk -f scripts/size-parts.awk "$map")
total=$(stat -c %s "$exe")
labels=(
    own "our own code (\`src/\`, with the library templates it uses)"
    lean "\`src/LeanRuntime.cpp\` (stand-ins for parts of libstdc++)"
    libstdc++ "libstdc++: exceptions, type information, new and delete"
    unwinder "unwinder (libgcc)"
    libgcc "rest of libgcc: thread helpers, stack probe, arithmetic"
    crt "MinGW C runtime: start-up, thread-local storage, relocation at load"
    imports "imports of system DLLs"
    resources "icon, manifest, version block"
    relocations "base relocations"
)
echo
echo "Where the bytes of $exe go (${parts%%-*}, $(toolchain_of "$parts"); from $map):"
echo
echo "| part | bytes |"
echo "|---|---:|"
counted=0
for ((i = 0; i < ${#labels[@]}; i += 2)); do
    n=${bytes[${labels[i]}]:-0}
    counted=$((counted + n))
    echo "| ${labels[i + 1]} | $(grouped "$n") |"
done
echo "| headers, alignment and what the linker adds | $(grouped $((total - counted))) |"
echo "| the exe | $(grouped "$total") |"
