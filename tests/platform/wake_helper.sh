#!/usr/bin/env bash
# The wake timer helper arms its timer for the moment it is given and fires then, not before; it ends at once when
# the clock no longer needs it (its input closes), and refuses what is no moment. Run on CLOCK_REALTIME, which
# needs no capability; the package gives the installed helper cap_wake_alarm for CLOCK_REALTIME_ALARM.
set -uo pipefail
helper=$1
failures=0
fail() {
  echo "$*"
  failures=1
}

for bad in "" "soon" "12x" "-5"; do
  "$helper" "$bad" --realtime </dev/null >/dev/null 2>&1
  status=$?
  [[ $status -eq 2 ]] || fail "the moment '$bad' was taken (exit $status)"
done

# Fires at its second: the output names the moment, and the helper ends within the second after it.
moment=$(($(date +%s) + 2))
output=$("$helper" "$moment" --realtime < <(sleep 6))
ended=$(date +%s.%N)
[[ $output == "armed $moment"$'\n'"fired" ]] || fail "the helper said: $output"
awk -v e="$ended" -v m="$moment" 'BEGIN { exit !(e >= m && e < m + 1.5) }' ||
  fail "the timer for $moment fired at $ended"

# The clock ended or the alarm went: input closes and the helper with it, long before its moment.
start=$(date +%s.%N)
output=$("$helper" $(($(date +%s) + 100)) --realtime </dev/null)
status=$?
took=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { print e - s }')
[[ $status -eq 0 && $output == armed* ]] || fail "with its input closed the helper ended $status: $output"
awk -v t="$took" 'BEGIN { exit !(t < 1) }' || fail "with its input closed the helper took $took s to end"
exit "$failures"
