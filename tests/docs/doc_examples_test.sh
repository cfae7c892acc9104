#!/usr/bin/env bash
# Runs the example commands of the README and docs/ and compares the lines
# they quote. An example is a line "$ numbercubes ..." or
# "$ numbercubes-levels ..." in a code block; the lines beneath it, up to a
# blank line, the block's end or the next "$ " line, are what it prints: each
# must appear, in that order, among the lines the command writes (standard
# output and error together). Game examples run without a window: they use
# --headless (or only print, with --help or --version). The README's level
# table must also be what `numbercubes-levels --table` prints.
# doc_examples_test.sh <source folder> <numbercubes> <numbercubes-levels>
set -uo pipefail
source_dir="$1"
game="$(realpath "$2")"
checker="$(realpath "$3")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A fresh player: preferences go to the temporary folder.
export HOME="$work/home" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_DATA_HOME"

# One record per example: "CMD <file>:<line> <command>", then "OUT <line>" each.
extract() {
  awk '
    FNR == 1 { fenced = 0; inblock = 0 }
    /^ *```/ { fenced = !fenced; inblock = 0; next }
    {
      line = $0
      if (!fenced) { if (line !~ /^    /) { inblock = 0; next } ; sub(/^    /, "", line) }
      if (line ~ /^ *$/) { inblock = 0; next }
      if (line ~ /^\$ numbercubes(-levels)?( |$)/) {
        print "CMD " FILENAME ":" FNR " " substr(line, 3); inblock = 1; next
      }
      if (line ~ /^\$ /) { inblock = 0; next }
      if (inblock) print "OUT " line
    }' "$@"
}

failures=0
examples=0
check() {
  local where="$1" command="$2"
  shift 2
  local program="${command%% *}" rest=""
  [ "$program" != "$command" ] && rest="${command#* }"
  case "$program" in
    numbercubes)
      case " $rest " in
        *" --headless "* | *" --help "* | *" --version "*) ;;
        *) echo "$where: a game example must run with --headless: $command"; failures=$((failures + 1)); return ;;
      esac
      program="$game" ;;
    numbercubes-levels) program="$checker" ;;
  esac
  examples=$((examples + 1))
  local output
  output="$(cd "$work" && eval "\"$program\" $rest" 2>&1)"
  local status=$?
  if [ $status -ge 128 ]; then
    echo "$where: '$command' ended by a signal (status $status):"; echo "$output"
    failures=$((failures + 1)); return
  fi
  # Each quoted line in order, as a whole line of the output.
  local lines=() at=0 expected
  mapfile -t lines <<<"$output"
  for expected in "$@"; do
    while [ $at -lt ${#lines[@]} ] && [ "${lines[$at]}" != "$expected" ]; do at=$((at + 1)); done
    if [ $at -ge ${#lines[@]} ]; then
      echo "$where: '$command' did not print: $expected"
      echo "--- it printed (status $status):"; echo "$output"; echo "---"
      failures=$((failures + 1)); return
    fi
    at=$((at + 1))
  done
}

records="$(extract "$source_dir/README.md" "$source_dir"/docs/*.md)"
where="" command="" expected=()
while IFS= read -r record; do
  case "$record" in
    "CMD "*)
      [ -n "$command" ] && check "$where" "$command" "${expected[@]}"
      record="${record#CMD }"; where="${record%% *}"; command="${record#* }"; expected=() ;;
    "OUT "*) expected+=("${record#OUT }") ;;
  esac
done <<<"$records"
[ -n "$command" ] && check "$where" "$command" "${expected[@]}"

# The README's level table is the one the level checker prints.
examples=$((examples + 1))
readme_table="$(awk '/^\| LVL \|/ { table = 1 } table && /^\|/ { print; next } table { exit }' "$source_dir/README.md")"
checker_table="$(cd "$work" && "$checker" --table 2>&1)"
if [ "$readme_table" != "$checker_table" ]; then
  echo "README.md: the level table is not what 'numbercubes-levels --table' prints (< README, > checker):"
  diff <(echo "$readme_table") <(echo "$checker_table")
  failures=$((failures + 1))
fi

echo "$examples examples run, $failures failed"
[ $examples -gt 0 ] || { echo "no examples found"; exit 1; }
[ $failures -eq 0 ]
