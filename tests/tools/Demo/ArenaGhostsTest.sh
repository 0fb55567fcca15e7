#!/usr/bin/env bash
# The ghosts' arena (Levels/ArenaGhosts.bsp) played by its part of the
# episode, tools/demo/ArenaGhostsPlay.keys, twice with a fixed clock step on
# the demo data, the first sub-level pointed at the arena and a quit key
# appended once the next sub-level plays: the hero takes the medikit, the
# three ghosts and the three bats (every sub-type) come at it, the shooting
# kinds fire, each of the six dies to the hero's shots while the hero
# lives, and the hero leaves by the gate: the results page and the next
# sub-level follow. Both runs must give the same fight, end and picture.
#   ArenaGhostsTest.sh KOVO_DEMODATA KOVO DATA_FOLDER KEYS
set -uo pipefail
demodata=$1 kovo=$2 data=$3 keys=$4
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-ghosts-test

demo_data
# The first sub-level is the arena; the shooting kinds trace their shots.
first_sublevel ArenaGhosts.bsp
# The play presses nothing once the hero is in the gate: the copy quits a
# little into the next sub-level.
{ cat "$keys"; printf '\ngame 660 F12\n'; } >"$work/play.keys"
keep_settings
run() { # NAME: one run of the arena from the same settings, its log NAME.log
  fresh_settings
  "$kovo" --data "$work" --keys "$work/play.keys" --step 20 --shot 200 "$work/$1.bmp" -game >"$work/$1.out" 2>&1
  local status=$?
  logof >"$work/$1.log"
  errorsof >"$work/$1.errors"
  [ "$status" = 0 ] || fail "$1: kovo exited $status"
  grep -iE 'caught|Assertion fails' "$work/$1.log" | grep -cv 'Caught CKovoQuitException' >/dev/null &&
    fail "$1: an exception or assertion"
  grep -qE "Can't find script file|Can't call script event" "$work/$1.errors" && fail "$1: the arena's script is missing or short"
}
run first
run second
log=$work/first.log

grep -q "ArenaGhosts.bsp" "$log" || fail "the arena was not loaded"
# Every sub-type: the green ghost and bat touch, the others shoot.
for kind in "CMkTouchGhost: 1" "CMkShootGhost: 2" "CMkTouchBat: 1" "CMkShootBat: 2"; do
  grep -qE "^  $kind$" "$log" || fail "the sub-level does not hold $kind"
done
# The exit: the results page, then play in the next sub-level.
exit=$(grep -m1 -nE '^Frame [0-9]+ of play: in sub-level SubLevel1_2 ' "$log" | cut -d: -f1)
results=$(grep -m1 -n 'CMkGStateRESULTS' "$log" | cut -d: -f1)
[ -n "$exit" ] || { fail "the gate did not lead to the next sub-level"; exit=$(wc -l <"$log"); }
[ -n "$results" ] && [ "$results" -lt "$exit" ] || fail "no results page before the next sub-level"
arena=$(head -n "$exit" "$log")

# The medikit is taken, first.
grep -qE '^The player ends at .*, 1 item taken$' "$log" || fail "the medikit was not taken: $(grep '^The player ends at ' "$log")"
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
grep -qE '^The player ends at [0-9.]+ [0-9.]+ [0-9.]+, moved in [0-9]+ frames, health 10,' "$log" ||
  fail "the hero did not leave at full health: $(grep '^The player ends at ' "$log")"

# Both runs alike: the hero's motions, hits, shots and kills, the end, the picture.
trace() { grep -E "^Frame [0-9]+ of play: the (player's body plays|hero's kills reach|hero's target is) |fires an enemy shot from |^Projectile collides |^The player ends at " "$work/$1.log"; }
[ -n "$(trace first)" ] || fail "nothing traced"
[ "$(trace first)" = "$(trace second)" ] || fail "the runs differ: $(diff <(trace first) <(trace second) | head -5)"
cmp -s "$work/first.bmp" "$work/second.bmp" || fail "the pictures of the two runs differ"

if [ "$failures" != 0 ]; then
  tail -40 "$log"
  exit 1
fi
echo "the ghosts' arena: six killed, the medikit taken, out by the gate; $(grep '^The player ends at ' "$log"); both runs alike"
