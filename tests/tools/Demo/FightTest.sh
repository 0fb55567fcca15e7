#!/usr/bin/env bash
# The hero's fight off the route (tools/demo/DemoFight.keys) played twice
# with a fixed clock step on the demo data: the hero walks into the fight
# yard and fires at the plant and the zombie. Both runs must give the same
# motions, the same shots and the same end; the end report counts the shots
# fired, their hits and the hero's kills beside the score.
#   FightTest.sh KOVO_DEMODATA KOVO DATA_FOLDER KEYS
set -uo pipefail
demodata=$1 kovo=$2 data=$3 keys=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/kovo-fight-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp -R "$data/." "$work/"
"$demodata" "$work" >"$work/demodata.out" 2>&1 || { echo "FAIL: kovo_demodata exited $?"; exit 1; }
logof() { tr -d '\r' <"$work/KovoDebug0$(tr -d '\r' <"$work/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p').log"; }
run() { # NAME: one run of the fight, its log NAME.log
  "$kovo" --data "$work" --keys "$keys" --step 20 --shot 300 "$work/$1.bmp" -game >"$work/$1.out" 2>&1
  local status=$?
  logof >"$work/$1.log"
  [ "$status" = 0 ] || fail "$1: kovo exited $status"
  grep -qiE 'caught|Assertion fails' "$work/$1.log" && fail "$1: an exception or assertion"
}
run first
run second

# The demo data gives the hero the plain shot: Fire shoots.
tr -d '\r' <"$work/Settings/Player1.ini" | grep >/dev/null -cx 'Skill=1' || fail "Player1.ini gives the hero no shooting skill"

# Both enemies are in the level.
for kind in CMkPlant CMkZombie; do
  grep -qE "^  $kind: 1$" "$work/first.log" || fail "no $kind in the sub-level"
done

# The body's motions, the end and the report, alike in both runs.
trace() { grep -E "^Frame [0-9]+ of play: the player's body plays |^The player ends at |^The hero's score " "$work/$1.log"; }
[ -n "$(trace first)" ] || fail "nothing traced"
[ "$(trace first)" = "$(trace second)" ] || fail "the runs differ: $(diff <(trace first) <(trace second) | head -5)"
cmp -s "$work/first.bmp" "$work/second.bmp" || fail "the pictures of the two runs differ"

# Every Fire tap plays the shot motion and launches one shot; the end report
# counts them, the hits among them and the kills.
taps=$(grep -c '^game [0-9]* Control ' "$keys")
shots=$(grep -c "of play: the player's body plays shoot1$" "$work/first.log")
[ "$shots" = "$taps" ] || fail "$shots shot motions for $taps Fire taps"
report=$(grep "^The hero's score " "$work/first.log")
echo "$report" | grep >/dev/null -cE "^The hero's score [0-9]+, [0-9]+ kills, $taps shots fired, [0-9]+ of them hits$" ||
  fail "the end report does not count the $taps shots: $report"
# The hero lives through the fight.
grep -qE "^The player ends at [0-9.]+ [0-9.]+ [0-9.]+, moved in [0-9]+ frames, health 10," "$work/first.log" ||
  fail "the hero did not come through the fight whole: $(grep '^The player ends at ' "$work/first.log")"
grep -q "body plays death" "$work/first.log" && fail "the hero died in the fight"

# The picture at frame 300 shows the plant's green (60 160 40, lit) in the
# fight yard: at least 100 pixels below the display's icons whose green
# stands 30 above red and blue.
green=$(python3 - "$work/first.bmp" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
off = struct.unpack_from('<I', d, 10)[0]
w, h = struct.unpack_from('<ii', d, 18)
stride = (w * 3 + 3) & ~3
n = 0
for y in range(60, abs(h)):
    row = off + (abs(h) - 1 - y if h > 0 else y) * stride
    for x in range(w):
        b, g, r = d[row + 3 * x:row + 3 * x + 3]
        n += g > r + 30 and g > b + 30
print(n)
PY
)
[ "${green:-0}" -ge 100 ] 2>/dev/null || fail "the picture shows no plant green: ${green:-none} pixels"

if [ "$failures" != 0 ]; then
  tail -40 "$work/first.log"
  exit 1
fi
echo "the fight: $report; both runs alike"
