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
expect help-lists-autostart 0 "*--autostart on|off*" "" -- --help
expect autostart-no-value 2 "" "tidewisp: Missing value after '--autostart'.${nl}Usage: tidewisp *" -- --autostart
expect autostart-bad-value 2 "" "tidewisp: --autostart takes on or off, not 'yes'${nl}Usage: tidewisp *" -- \
  --autostart yes

# Starting with the session: the entry lands in the user's autostart folder (made when missing), names this very
# program, is a valid desktop entry, and goes again; each step says what it did. Nothing else is written there.
export XDG_CONFIG_HOME="$scratch/config dir"
entry="$XDG_CONFIG_HOME/autostart/com.quillora.tidewisp.desktop"
# From a folder whose name has a blank, as a copy kept in a user's own folder may be: the Exec line quotes it.
mkdir "$scratch/my clock"
cp "$tidewisp" "$scratch/my clock/tidewisp"
installed=$tidewisp
tidewisp="$scratch/my clock/tidewisp"
expect autostart-on 0 "autostart is on: wrote $entry;*" "" -- --autostart on
tidewisp=$installed
if ! grep -qxF "Exec=\"$scratch/my clock/tidewisp\"" "$entry"; then
  echo "autostart-on: the entry does not start the program that wrote it:"
  cat "$entry"
  failures=1
fi
if command -v desktop-file-validate >/dev/null && ! desktop-file-validate "$entry"; then
  echo "autostart-on: the entry is not a valid desktop entry"
  failures=1
fi
# An entry copied by hand from the package under its old name would start a second clock: it goes.
cp "$entry" "$XDG_CONFIG_HOME/autostart/tidewisp.desktop"
expect autostart-on-again 0 "removed the earlier entry $XDG_CONFIG_HOME/autostart/tidewisp.desktop${nl}autostart is on: wrote $entry;*" "" -- --autostart on
expect autostart-off 0 "autostart is off: removed $entry" "" -- --autostart off
[[ -e $entry ]] && { echo "autostart-off: $entry is still there"; failures=1; }
expect autostart-off-again 0 "autostart is off: $entry does not exist" "" -- --autostart off
if [[ -n $(ls -A "$XDG_CONFIG_HOME/autostart") ]]; then
  echo "autostart: left behind: $(ls -A "$XDG_CONFIG_HOME/autostart")"
  failures=1
fi
unset XDG_CONFIG_HOME

# A single line, with no Qt complaint about a missing platform plugin behind it.
expect no-display 2 "" "no display:*" --
if [[ $(wc -l <"$scratch/err") -ne 1 ]]; then
  echo "no-display: stderr is not one line:"
  cat "$scratch/err"
  failures=1
fi
# A display that names no server, and a Wayland desktop without XWayland: one line each, never Qt's abort.
real=$tidewisp
tidewisp="$scratch/with-env"
printf '#!/bin/sh\nexec env "$@"\n' >"$tidewisp"
chmod +x "$tidewisp"
expect dead-display 2 "" "no display:*" -- DISPLAY=:97 "$real"
[[ $(wc -l <"$scratch/err") -eq 1 ]] || { echo "dead-display: stderr is not one line"; cat "$scratch/err"; failures=1; }
expect wayland-only 2 "" "no X display: Tidewisp needs XWayland*" -- WAYLAND_DISPLAY=wayland-0 "$real"
[[ $(wc -l <"$scratch/err") -eq 1 ]] || { echo "wayland-only: stderr is not one line"; cat "$scratch/err"; failures=1; }
tidewisp=$real
exit "$failures"
