#!/usr/bin/env bash
# man_page_test.sh PAGE [PROGRAM]: renders the manual page PAGE and fails when groff warns about
# it, or, given the PROGRAM it documents, when an option or command that `PROGRAM --help` names is
# no entry of the page (the tag of a tagged paragraph, as OPTIONS, COMMANDS and FAULTS list
# them): the help text and the page must not drift apart. A word in running text is not enough.
#   an option (a word of the help that begins with - or --: --port, -h) is a word of an entry's
#   tag ("-h, --help", "emission on --confirm"), or, as --NAME, the command NAME;
#   a command (a help line indented by two blanks that begins with a lower-case word: status,
#   silent [N]) is the first word of an entry's tag.
set -euo pipefail
page=$1
program=${2:-}

warnings=$(groff -k -man -ww -z "$page" 2>&1)
if [[ -n "$warnings" ]]; then
  echo "$page: groff warns:" >&2
  echo "$warnings" >&2
  exit 1
fi
[[ -n "$program" ]] || exit 0

# The entries: the line after each .TP of the page (its tag), rendered as a reader sees it, one a
# line, with groff's typographic hyphens and minus signs turned back into the typed ASCII hyphen.
entries=$( {
  echo '.TH TAGS 1'
  echo '.nf'
  awk 'tag { print; print ".br"; tag = 0 } /^\.TP/ { tag = 1 }' "$page"
} | groff -k -man -Tutf8 -rLL=300n -P-c -P-b -P-u | sed 's/\xe2\x88\x92/-/g; s/\xe2\x80\x90/-/g' | sed 's/^ *//' |
  grep -v '^$' | grep -v '^TAGS(1)' )
[[ -n "$entries" ]] || { echo "$page has no entries" >&2; exit 1; }

help=$("$program" --help)
options=$( (grep -oE -- '(^|[][ ,(|])--?[a-z][a-z0-9-]*' <<<"$help" || true) | sed 's/^[^-]*//' | sort -u)
commands=$( (grep -oE '^  [a-z][a-z0-9-]*( |$)' <<<"$help" || true) | tr -d ' ' | sort -u)
[[ -n "$options" ]] || { echo "$program --help names no option" >&2; exit 1; }

missing=()
for option in $options; do
  grep -qE -- "(^|[^A-Za-z0-9-])${option}([^A-Za-z0-9-]|\$)" <<<"$entries" ||
    grep -qE -- "^${option#--}( |\$)" <<<"$entries" || missing+=("option $option")
done
for command in $commands; do
  grep -qE -- "^${command}( |\$)" <<<"$entries" || missing+=("command $command")
done
if ((${#missing[@]})); then
  for name in "${missing[@]}"; do
    echo "$page: $(basename "$program") --help names $name, which is no entry of the page" >&2
  done
  exit 1
fi
echo "$page: every option and command of $(basename "$program") --help is an entry ($(wc -w <<<"$options $commands") in all)"
