#!/usr/bin/env bash
# Checks every #include of the programs' sources against the layer table in ARCHITECTURE.md:
# a folder includes its own headers and those of the folders its row allows; a folder whose row
# names no Qt module includes no Qt header. Paths are compared after "." and ".." are resolved, so
# "protocol/../panel/X.h" counts as panel/'s header. Prints each include outside the table and fails.
#   scripts/check-includes.sh [ROOT]   (default: the repository this script is in)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
table=ARCHITECTURE.md
[[ -f $table ]] || { echo "check-includes: $table not found" >&2; exit 2; }

# The table's rows under "## Layers", one line each: folder, Qt allowed (1/0), allowed paths.
rows=$(awk -F'|' '
  /^## Layers/ { inLayers = 1; next }
  /^## / { inLayers = 0 }
  inLayers && /^\| *`/ {
    folder = $2; gsub(/[ `]/, "", folder)
    line = folder " " ($4 ~ /Qt / ? 1 : 0); rest = $4
    while (match(rest, /`[^`]+`/)) {
      line = line " " substr(rest, RSTART + 1, RLENGTH - 2)
      rest = substr(rest, RSTART + RLENGTH)
    }
    print line
  }' "$table")
[[ -n $rows ]] || { echo "check-includes: no layer table in $table" >&2; exit 2; }

folders=$(awk '{ split($1, part, "/"); print part[1] "/" }' <<<"$rows" | sort -u)
# shellcheck disable=SC2086 # one pathspec per folder
git ls-files --cached --others --exclude-standard -- $folders | grep -E '\.(h|hpp|cpp|in)$' | xargs grep -Hn '^[[:space:]]*#[[:space:]]*include' |
  awk -v table="$table" -v rows="$rows" '
    BEGIN {
      n = split(rows, line, "\n")
      for (i = 1; i <= n; i++) {
        k = split(line[i], field, " ")
        folder[i] = field[1]; qt[field[1]] = field[2]; allowed[field[1]] = ""
        for (j = 3; j <= k; j++) allowed[field[1]] = allowed[field[1]] " " field[j]
      }
    }
    function starts(text, prefix) { return substr(text, 1, length(prefix)) == prefix }
    # The path an include names, from the repository root, without "." and ".." parts: one that
    # begins with them is looked up beside the including file, as the compiler does first; ""
    # for one that leaves the repository.
    function normal(path, dir,   n, i, m, seg, out, result) {
      if (path ~ /^\.\.?\//) path = dir "/" path
      n = split(path, seg, "/"); m = 0
      for (i = 1; i <= n; i++) {
        if (seg[i] == "" || seg[i] == ".") continue
        if (seg[i] == "..") { if (m == 0) return ""; m--; continue }
        out[++m] = seg[i]
      }
      result = ""
      for (i = 1; i <= m; i++) result = result (i > 1 ? "/" : "") out[i]
      return result
    }
    {
      split($0, part, ":"); file = part[1]; number = part[2]
      text = substr($0, length(file) + length(number) + 3)
      own = ""
      for (i = 1; i <= n; i++)
        if (starts(file, folder[i]) && length(folder[i]) > length(own)) own = folder[i]
      if (own == "") next
      if (match(text, /include[ \t]*"[^"]+"/)) {
        path = substr(text, RSTART, RLENGTH); sub(/^include[ \t]*"/, "", path); sub(/"$/, "", path)
        ok = 0
        dir = file; sub(/\/[^\/]*$/, "", dir)
        resolved = normal(path, dir)
        if (path !~ /\//) ok = (path !~ /^\.\./)
        else if (resolved == "") ok = 0
        else if (starts(resolved, own)) ok = 1
        else {
          k = split(allowed[own], prefix, " ")
          for (j = 1; j <= k; j++) if (starts(resolved, prefix[j])) ok = 1
        }
        if (!ok) {
          printf "%s:%s: includes \"%s\", outside what %s may include (%s)\n", file, number, path, own, table
          failures++
        }
      } else if (!qt[own] && match(text, /include[ \t]*<Q[A-Za-z]*[>\/]/)) {
        printf "%s:%s: includes a Qt header, but %s uses no Qt (%s)\n", file, number, own, table
        failures++
      }
    }
    END {
      if (failures) { printf "check-includes: %d include(s) outside the layer table\n", failures > "/dev/stderr"; exit 1 }
      print "check-includes: every include follows the layer table"
    }'
