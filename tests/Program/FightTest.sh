#!/usr/bin/env bash
# The hero's fight off the route (tools/demo/DemoFight.keys) played twice
# with a fixed clock step on the demo data: the hero walks into the fight
# yard and fires at the plant and the zombie. Both runs must give the same
# motions, the same shots and the same end; the end report counts the shots
# fired, their hits and the hero's kills beside the score. The hero's shots
# find their targets: both enemies die and go, the cursor marks them.
#   FightTest.sh KOVO_DEMODATA KOVO DATA_FOLDER KEYS
set -uo pipefail
demodata=$1 kovo=$2 data=$3 keys=$4
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-fight-test

demo_data
run() { demo_play "$1" "$keys" --shot 177 "$work/$1-177.bmp" --shot 290 "$work/$1.bmp"; } # NAME: its log NAME.log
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
for picture in .bmp -177.bmp; do
  cmp -s "$work/first$picture" "$work/second$picture" || fail "the pictures of the two runs differ ($picture)"
done

# Every Fire tap plays the shot motion and launches one shot; the end report
# counts them, the hits among them and the kills.
taps=$(grep -c '^game [0-9]* Control ' "$keys")
shots=$(grep -c "of play: the player's body plays shoot1$" "$work/first.log")
[ "$shots" = "$taps" ] || fail "$shots shot motions for $taps Fire taps"
report=$(grep "^The hero's score " "$work/first.log")
echo "$report" | grep >/dev/null -cE "^The hero's score [0-9]+, [0-9]+ kills?, $taps shots? fired, [0-9]+ hits?$" ||
  fail "the end report does not count the $taps shots: $report"
# The shots find the enemies: the zombie, then the plant, is the hero's
# target and dies of its shots; every hit is the hero's (the plant's shots
# at the hero are none of them).
echo "$report" | grep >/dev/null -cE "^The hero's score [1-9][0-9]*, 2 kills, $taps shots? fired, [1-9][0-9]* hits?$" ||
  fail "the hero's shots did not kill both enemies: $report"
for kind in Zombie Plant; do
  grep -qE "^Frame [0-9]+ of play: the hero's target is $kind#[0-9]+$" "$work/first.log" || fail "the $kind was never the target"
done
grep -qE "^Frame [0-9]+ of play: the hero's kills reach 2$" "$work/first.log" || fail "no second kill traced"
# Both reached the level script's AfterDestroyCommand, and both bodies went
# after their fade: neither class is left at the game's end.
grep -q "Can't call script event 'AfterDestroyCommand'" "$work/first.log" &&
  fail "a death did not reach the level script"
left=$(sed -n "/^At the game's end:$/,\$p" "$work/first.log" | grep -cE '^  (CMkZombie|CMkPlant): ')
[ "$left" = 0 ] || fail "$left dead enemies are still in the sub-level at the end"
# The hero lives through the fight.
grep -qE "^The player ends at [0-9.]+ [0-9.]+ [0-9.]+, moved in [0-9]+ frames, health 10," "$work/first.log" ||
  fail "the hero did not come through the fight whole: $(grep '^The player ends at ' "$work/first.log")"
grep -q "body plays death" "$work/first.log" && fail "the hero died in the fight"
# The enemies noticing the hero start the yard's action music: its file is there.
grep -q "Invalid soundfilename" "$work/first.log" && fail "a music or sound file is missing"

# Pixels below the display's icons (from row 60, down to row Y1) whose green
# stands MARGIN_RED above red and MARGIN_BLUE above blue.
greens() { bmp_count "$1" 0 640 60 "$2" "g > r + ${3:-30} and g > b + ${4:-30}"; } # PICTURE Y1 [MARGIN_RED MARGIN_BLUE]
# The picture at frame 290, the dead zombie's body gone from the line between the
# hero and the plant, shows the standing plant's green (60 160 40, dimmed by
# the yard's lamp and the mist) in the fight yard: at least 100 pixels.
green=$(greens "$work/first.bmp" 480 8 15)
[ "${green:-0}" -ge 100 ] 2>/dev/null || fail "the picture shows no plant green: ${green:-none} pixels"
# At frame 177 the zombie, far up the passage, is the target: the cursor's
# green crosshair (its tint still green then) stands on it, above the hero.
target=$(grep -E "^Frame [0-9]+ of play: the hero's target is " "$work/first.log" |
  awk '$2 <= 177' | tail -1 | sed 's/.* target is //')
case "$target" in Zombie#*) ;; *) fail "the target at frame 177 is ${target:-none}, not the zombie" ;; esac
cross=$(greens "$work/first-177.bmp" 170)
[ "${cross:-0}" -ge 100 ] 2>/dev/null || fail "no crosshair on the zombie at frame 177: ${cross:-none} pixels"

if [ "$failures" != 0 ]; then
  tail -40 "$work/first.log"
  exit 1
fi
echo "the fight: $report; both runs alike"
