#!/usr/bin/env bash
# scripts/check-includes.sh on a small repository with the real layer table: an include that
# reaches another layer through "..", from the root or beside the file, fails it; "." and ".."
# that stay within what a folder may include pass.
#   check_includes_test.sh REPOSITORY
set -euo pipefail
repo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One case: the include that protocol/Probe.h makes, and whether the check passes.
check() {
  local include=$1 expected=$2 tree="$work/tree"
  rm -rf "$tree" && mkdir -p "$tree/protocol" "$tree/panel"
  cp "$repo/ARCHITECTURE.md" "$tree/"
  printf '#pragma once\n' >"$tree/protocol/Catalogue.h"
  printf '#pragma once\n' >"$tree/panel/CTrelmoDlg.h"
  printf '#pragma once\n#include "%s"\n' "$include" >"$tree/protocol/Probe.h"
  git -C "$tree" init -q && git -C "$tree" add -A
  local out status=0
  out=$("$repo/scripts/check-includes.sh" "$tree" 2>&1) || status=$?
  if [[ $expected == pass && $status -ne 0 ]] || [[ $expected == fail && $status -ne 1 ]]; then
    echo "FAIL: #include \"$include\" should $expected (exit $status): $out"
    failures=$((failures + 1))
  elif [[ $expected == fail && $out != *"protocol/Probe.h:2: includes \"$include\""* ]]; then
    echo "FAIL: #include \"$include\" is not named: $out"
    failures=$((failures + 1))
  fi
}

failures=0
check "protocol/Catalogue.h" pass
check "Catalogue.h" pass
check "protocol/./Catalogue.h" pass
check "./Catalogue.h" pass
check "protocol/../protocol/Catalogue.h" pass
check "panel/CTrelmoDlg.h" fail
check "protocol/../panel/CTrelmoDlg.h" fail
check "protocol/./../panel/CTrelmoDlg.h" fail
check "../panel/CTrelmoDlg.h" fail
check "./../panel/CTrelmoDlg.h" fail
check "../../outside.h" fail
check "protocol/../../outside.h" fail
((failures == 0)) || exit 1
echo "check_includes: every case as expected"
