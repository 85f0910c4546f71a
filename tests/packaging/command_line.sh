#!/usr/bin/env bash
# The command line answers without a desktop: version, usage, a clear refusal of anything else, and one line when
# there is no display to open a window on.
set -uo pipefail
source "$1"
tidewisp=$2

failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# expect <case> <exit status> <stdout pattern> <stderr pattern> -- <arguments...>; runs without any display.
expect() {
  local name=$1 status=$2 out_pattern=$3 err_pattern=$4
  shift 5
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tidewisp" "$@" >"$scratch/out" 2>"$scratch/err"
  local got=$?
  local out err
  out=$(<"$scratch/out")
  err=$(<"$scratch/err")
  # shellcheck disable=SC2053 # the patterns are globs on purpose
  if [[ $got -ne $status || $out != $out_pattern || $err != $err_pattern ]]; then
    echo "$name: exit $got (want $status)"
    echo "  stdout: $out"
    echo "  stderr: $err"
    failures=1
  fi
}

nl=$'\n'
expect version 0 "Tidewisp $version_text" "" -- --version
expect help 0 "Usage: tidewisp *" "" -- --help
expect short-help 0 "Usage: tidewisp *" "" -- -h
expect unknown-option 2 "" "tidewisp: unknown argument '--bogus'${nl}Usage: tidewisp *" -- --bogus
expect stray-file 2 "" "tidewisp: unknown argument 'position.www'*" -- position.www
# A single line, with no Qt complaint about a missing platform plugin behind it.
expect no-display 2 "" "no display:*" --
if [[ $(wc -l <"$scratch/err") -ne 1 ]]; then
  echo "no-display: stderr is not one line:"
  cat "$scratch/err"
  failures=1
fi
exit "$failures"
