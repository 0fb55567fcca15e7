#!/usr/bin/env bash
# The ghosts' arena (Levels/ArenaGhosts.bsp) as the episode plays it with
# its part of the key script, tools/demo/ArenaGhostsPlay.keys: read from the
# episode's two headless runs (kovo_episode_runs), which trace every shot.
# The hero takes the medikit, the three ghosts and the three bats (every
# sub-type) come at it, the shooting kinds fire, each of the six dies to the
# hero's shots while the hero lives, and the hero leaves by the gate: the
# results page and the next sub-level follow. Both runs must give the same
# fight, end and picture.
#   ArenaGhostsTest.sh (EPISODE_SHARED: the episode's runs)
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-ghosts-test

episode_part ArenaGhosts.bsp
log=$work/first.log

grep -q "ArenaGhosts.bsp" "$log" || fail "the arena was not loaded"
# Every sub-type: the green ghost and bat touch, the others shoot.
for kind in "CMkTouchGhost: 1" "CMkShootGhost: 2" "CMkTouchBat: 1" "CMkShootBat: 2"; do
  grep -qE "^  $kind$" "$log" || fail "the sub-level does not hold $kind"
done
# The exit: the results page, then play in the next sub-level.
exit=$(grep -m1 -nE "^Frame [0-9]+ of play: in sub-level SubLevel1_$((load + 1)) " "$log" | cut -d: -f1)
results=$(grep -m1 -n "^Key script: results page $load begins " "$log" | cut -d: -f1)
[ -n "$exit" ] || { fail "the gate did not lead to the next sub-level"; exit=$(wc -l <"$log"); }
[ -n "$results" ] && [ "$results" -lt "$exit" ] || fail "no results page before the next sub-level"
arena=$(head -n "$exit" "$log")

# The medikit is taken.
grep -qE "^Sub-level $sublevel ends after [0-9]+ frames of play: [0-9]+ kills?, 1 item taken, " "$log" ||
  fail "the medikit was not taken: $(grep "^Sub-level $sublevel ends after " "$log")"
# The shooting kinds fire at the hero, ghosts and bats (the yellow ghost
# falls first).
for shooter in RedGhost YellowBat RedBat; do
  grep -qE "^$shooter#[0-9]+Actor fires an enemy shot from " <<<"$arena" || fail "$shooter fired no shot"
done
# Each of the six is hit, and the hero's kills reach six in the arena:
# six kills of the six, so every one died.
for enemy in GreenGhost YellowGhost RedGhost GreenBat YellowBat RedBat; do
  grep -qE "^Projectile collides with actor $enemy#[0-9]+ " <<<"$arena" || fail "$enemy was never hit"
done
grep -qE "^Frame [0-9]+ of play: the hero's kills reach 6$" <<<"$arena" || fail "the hero's kills did not reach 6"
# The hero lives: never hit nor respawned, at full health as it leaves.
grep -qE "^Frame [0-9]+ of play: the player's body plays (hit|die|re-spawn)" <<<"$arena" && fail "the hero was hurt"
grep -qE "^Sub-level $sublevel ends with the hero's health ([0-9]+) of \1, " "$log" ||
  fail "the hero did not leave at full health: $(grep "^Sub-level $sublevel ends with " "$log")"

# Both runs alike: the hero's motions, hits, shots and kills, the end, the picture.
trace() { grep -E "^Frame [0-9]+ of play: the (player's body plays|hero's kills reach|hero's target is) |fires an enemy shot from |^Projectile collides |^Sub-level $sublevel ends " "$work/$1.log"; }
[ -n "$(trace first)" ] || fail "nothing traced"
[ "$(trace first)" = "$(trace second)" ] || fail "the runs differ: $(diff <(trace first) <(trace second) | head -5)"
cmp -s "$work/first-200.bmp" "$work/second-200.bmp" || fail "the pictures of the two runs differ"

if [ "$failures" != 0 ]; then
  tail -40 "$log"
  exit 1
fi
echo "the ghosts' arena: six killed, the medikit taken, out by the gate; $(grep "^Sub-level $sublevel ends with " "$log"); both runs alike"
