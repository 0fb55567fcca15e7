#!/usr/bin/env bash
# The hero's moves off the route (tools/demo/DemoMoves.keys) played twice
# with a fixed clock step on the demo data: both runs must give the same
# motions and the same end. The hero side-steps into the yard, climbs the
# 16-unit step, falls off the terrace's edge, jumps, dies in the pit and
# comes back at the respawn point. The body's shadow follows it onto the
# step (a picture there, alike in both runs).
#   MovesTest.sh KOVO_DEMODATA KOVO DATA_FOLDER KEYS
set -uo pipefail
demodata=$1 kovo=$2 data=$3 keys=$4
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-moves-test

demo_data
run() { demo_play "$1" "$keys" --shot 150 "$work/$1-150.bmp"; } # NAME: its log NAME.log
run first
run second

# The body's motions and the end, alike in both runs.
motions() { grep -E "^Frame [0-9]+ of play: the player's body plays |^The player ends at " "$work/$1.log"; }
[ -n "$(motions first)" ] || fail "no motions traced"
[ "$(motions first)" = "$(motions second)" ] || fail "the runs differ: $(diff <(motions first) <(motions second) | head -5)"

# In order: side steps, the fall off the edge, the jump, the death in the
# pit and the respawn.
order=$(motions first | sed -n "s/^Frame [0-9]* of play: the player's body plays //p" | tr '\n' ' ')
echo "$order" | grep >/dev/null -cE '^idle strafer .*jump1 .*fall1 .*death re-spawn' ||
  fail "the motions are not strafer, jump1, fall1, death, re-spawn in turn: $order"
# The step: the hero's feet 16 units higher on the terrace than in the yard.
at() { grep "^Frame $2 of play: the player is at " "$work/$1.log" | awk '{print $'"$3"'}'; }
awk -v a="$(at first 125 10)" -v b="$(at first 150 10)" 'BEGIN { d = b - a; exit !(d > 15.9 && d < 16.1) }' ||
  fail "the hero did not climb the 16-unit step: y $(at first 125 10) then $(at first 150 10)"
# The body's shadow lies on the yard's floor, then on the step 16 higher as
# the hero climbs it, before the fall; the picture on the step is alike.
shadow=$(sed -n "s/^Frame \([0-9]*\) of play: the body's shadow lies at height \(-*[0-9]*\)$/\1:\2/p" "$work/first.log" |
  tr '\n' ' ')
echo "$shadow" | grep >/dev/null -cE '^1:1 (1[2-4][0-9]):17 ' ||
  fail "the shadow did not follow the hero from the floor onto the step: $shadow"
cmp -s "$work/first-150.bmp" "$work/second-150.bmp" || fail "the pictures on the step differ"
# Back at the respawn point, the player start, alive.
end=$(grep '^The player ends at ' "$work/first.log")
echo "$end" | grep >/dev/null -cE '^The player ends at 128\.00 [0-9.]+ 256\.00, moved in [0-9]+ frames, health 10,' ||
  fail "the hero did not come back at the respawn point: $end"

if [ "$failures" != 0 ]; then
  tail -40 "$work/first.log"
  exit 1
fi
echo "the moves: $order; both runs alike"
