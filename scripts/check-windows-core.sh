#!/usr/bin/env bash
# Cross-compiles the Qt-free libraries (the wire protocol and the simulator's laser model), their
# unit tests and the program's Windows resource file with mingw-w64, and runs the tests under
# wine: the code that must behave the same on Windows is checked on every CI run here.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --windows
build=build/windows-core
fail() { echo "check-windows-core: $*" >&2; exit 1; }

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
[[ -x "$wine" ]] || fail "wine64 not found"
cmake -S cmake/windows-core -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" \
  "${launcher[@]}" >/dev/null
cmake --build "$build"

for test in "$build"/tests/*/*.exe; do
  file -b "$test" | grep -q 'PE32+ executable' || fail "$test is not a Windows program"
done

# A wine prefix of the build's own, so that nothing lands in the user's ~/.wine; its first
# start (wineboot) is the slow part of this check.
export WINEPREFIX="$PWD/$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  started=$(date +%s)
  "$wine" wineboot --init >/dev/null 2>&1 || true
  echo "check-windows-core: wine prefix made in $(($(date +%s) - started)) s"
fi
ctest --test-dir "$build" --output-on-failure --no-tests=error
echo "check-windows-core: protocol and laser-model tests pass on Windows (mingw-w64, wine)"
