#!/usr/bin/env bash
# Runs every example marked runnable in the documentation and fails when one fails: each fenced
# block whose opening line is ```sh runnable in README.md, docs/*.md and HACKING.md. A block runs
# in bash with `set -euo pipefail`, in an empty folder, with the programs of a build (BUILD,
# default build/debug, the test command's) first on the path, a laser simulator serving
# /tmp/trelmo-laser and a mosquitto broker on localhost:1883. Every block has a /tmp, a network
# and a process table of its own (scripts/lib/example-sandbox.sh, under unshare): blocks never
# meet each other or another run, and what a block leaves running ends with it.
#   scripts/check-examples.sh [FILE.md ...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build/debug}
work="$PWD/build/examples"
fail() { echo "check-examples: $*" >&2; exit 1; }

for program in app/trelmo cli/trelmo-cli sim/trelmo-laser-sim; do
  [[ -x "$build/$program" ]] || fail "$build/$program is not built (run ./scripts/test.sh first, or set BUILD)"
done
rm -rf "$work"
mkdir -p "$work/bin" "$work/blocks"
for program in app/trelmo cli/trelmo-cli sim/trelmo-laser-sim; do
  ln -s "$PWD/$build/$program" "$work/bin/"
done

files=("$@")
((${#files[@]})) || files=(README.md HACKING.md docs/*.md)
# One file per block, named after where it stands; its first line says so.
for file in "${files[@]}"; do
  awk -v file="$file" -v out="$work/blocks" '
    /^```sh runnable[[:space:]]*$/ { n++; name = sprintf("%s/%03d", out, n); gsub("/", "_", file);
                                     name = out "/" file "_" FNR ".sh"; print "# " FILENAME ":" FNR > name;
                                     inside = 1; next }
    inside && /^```/ { inside = 0; close(name); next }
    inside { print > name }
  ' "$file"
done

unshare --map-root-user --mount --net --pid --fork --mount-proc true ||
  fail "the examples run in namespaces of their own, and unshare cannot make them here"
blocks=("$work"/blocks/*.sh)
[[ -e "${blocks[0]}" ]] || fail "no runnable example found in ${files[*]}"
export PATH="$work/bin:$PATH"
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
failed=0
for block in "${blocks[@]}"; do
  where=$(head -n 1 "$block" | cut -c3-)
  log="${block%.sh}.log"
  if unshare --map-root-user --mount --net --pid --fork --mount-proc \
    bash scripts/lib/example-sandbox.sh "$block" >"$log" 2>&1; then
    echo "check-examples: $where: ok"
  else
    echo "check-examples: $where: FAILED (exit $?); its output:" >&2
    sed 's/^/  | /' "$log" >&2
    failed=$((failed + 1))
  fi
done
((failed == 0)) || fail "$failed of ${#blocks[@]} examples failed"
echo "check-examples: all ${#blocks[@]} runnable examples passed"
