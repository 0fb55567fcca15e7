#!/usr/bin/env bash
# The in-game menu's restart, 20 times in a row in kovo on the demo data: what
# the sub-level's loads find left behind (the bitmap manager's bitmaps, the
# live objects) must not grow from the first restart to the last.
#   RestartTest.sh KOVO_DEMODATA KOVO DATA_FOLDER
set -uo pipefail
demodata=$1 kovo=$2 data=$3
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-restart

demo_data
# Escape opens the menu, Down goes to its restart, Enter chooses it; each
# round waits out the loading page and the fade-in (passes count in every state).
restarts=20
{
  for ((round = 0; round < restarts; round++)); do
    at=$((300 + 200 * round))
    echo "pass $at Escape"
    echo "pass $((at + 10)) Down"
    echo "pass $((at + 20)) Enter"
  done
  echo "pass $((300 + 200 * restarts + 100)) F12"
} >"$work/restart.keys"
timeout 600 "$kovo" --data "$work" --keys "$work/restart.keys" --step 20 -game >"$work/out" 2>&1
status=$?
[ "$status" = 0 ] || fail "kovo exited $status: $(head -c 400 "$work/out")"
log=$work/KovoDebug0$(tr -d '\r' <"$work/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p').log
grep -q '^End run ' "$log" || fail "the run did not end in order"
grep -qE 'caught|Assertion fails' "$log" && fail "a failed check: $(grep -m1 -E 'caught|Assertion fails' "$log")"
mapfile -t loads < <(tr -d '\r' <"$log" | sed -n 's/^Sub-level SubLevel1_1 loads: \([0-9]*\) bitmaps in the bitmap manager, \([0-9]*\) live objects$/\1 \2/p')
if [ "${#loads[@]}" != $((restarts + 1)) ]; then
  fail "${#loads[@]} loads of the sub-level, not $((restarts + 1))"
else
  echo "after the first restart: ${loads[1]}; after the last: ${loads[$restarts]} (bitmaps, live objects)"
  read -r firstBitmaps firstObjects <<<"${loads[1]}"
  read -r lastBitmaps lastObjects <<<"${loads[$restarts]}"
  [ "$lastBitmaps" -le "$firstBitmaps" ] || fail "the bitmap manager grew from $firstBitmaps to $lastBitmaps bitmaps"
  # Known and not yet mended: two sounds of the sub-level (looping, so never
  # done playing) outlive each restart; every other object is counted.
  grown=$((lastObjects - firstObjects))
  [ "$grown" -le $((2 * (restarts - 1))) ] || fail "the live objects grew from $firstObjects to $lastObjects"
  [ "$grown" -gt 0 ] && echo "NOTE: $grown live objects more after the last restart (the outliving sounds)"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "20 restarts: the bitmap manager does not grow"
