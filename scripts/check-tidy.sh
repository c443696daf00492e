#!/usr/bin/env bash
# Runs the clang-tidy baseline (.clang-tidy) over the programs' sources with the compile commands
# of a build (default: the debug build that scripts/test.sh makes); any finding fails.
#   scripts/check-tidy.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/debug}
[[ -f $build/compile_commands.json ]] || { echo "check-tidy: no $build/compile_commands.json; build first" >&2; exit 2; }
tidy=$(command -v run-clang-tidy || command -v run-clang-tidy-14) || { echo "check-tidy: run-clang-tidy not found" >&2; exit 2; }
# The programs' own sources, not the tests and not what the build generates.
sources='^(?!.*/build/)(?!.*/tests/).*/(app|cli|config|fleet|fw|panel|protocol|record|res|serial|sim|trend)/.*\.cpp$'
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! "$tidy" -quiet -p "$build" -j "$(nproc)" "$sources" >"$log" 2>&1 || grep -qE '(warning|error):' "$log"; then
  grep -E '(warning|error):' "$log" | sort -u >&2 || cat "$log" >&2
  echo "check-tidy: findings above (.clang-tidy)" >&2
  exit 1
fi
echo "check-tidy: no findings in $(grep -c '"file"' "$build/compile_commands.json") compiled files' worth of sources"
