#!/usr/bin/env bash
# The bosses' arena (Levels/ArenaDungeon.bsp), the episode's last
# sub-level, as the episode plays it with its part of the key script,
# tools/demo/ArenaDungeonPlay.keys: read from the episode's two headless
# runs (kovo_episode_runs). The hero takes the medikit, kills the dungeon
# boss and the jester without dying, and walks into the exit, which, the
# arena being the last sub-level, leads through the results page to the end
# of the run. On the way the jester vanishes and comes up at its teleport
# points, and the dungeon boss fires from its machine, rises out of it,
# looks and sinks back; both runs give the same story and the same picture,
# which shows the jester.
#   ArenaDungeonTest.sh (EPISODE_SHARED: the episode's runs)
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-arena-dungeon

episode_part ArenaDungeon.bsp
log=$work/first.log

# Both bosses and the machine with its three parts are in the sub-level.
for kind in CMkDungeonMax CMkJesterMax CMkMachine CMkVanishEffect CMkItemHealth; do
  grep -qE "^  $kind: 1$" "$log" || fail "no $kind in the sub-level"
done
grep -qE "^  CKovoActor: ([3-9]|[1-9][0-9]+)$" "$log" || fail "the machine's three actors are not in the sub-level"

# The dungeon boss dies first, then the jester; the hero never dies.
grep -q '^DungeonMax chokes at ' "$log" || fail "the dungeon boss did not die"
kills=$(grep -oE '^Frame [0-9]+ of play: the hero.s kills reach [1-9][0-9]*' "$log" | sed 's/.* //' | tr '\n' ,)
[ "$kills" = "1,2," ] || fail "the hero's kills: $kills"
grep -qE "the player's body plays (death|re-spawn)" "$log" && fail "the hero died"
grep -qE "^Sub-level $sublevel ends after [0-9]+ frames of play: 2 kills, 1 item taken, " "$log" ||
  fail "the arena's end: $(grep "^Sub-level $sublevel ends after " "$log")"
grep -qE "^Sub-level $sublevel ends with the hero's health [1-9][0-9]* of [0-9]+, [0-9]+ key items?, score [1-9][0-9]*, " \
  "$log" || fail "the hero's end: $(grep "^Sub-level $sublevel ends with " "$log")"

# The exit: the results page, then the run ends by itself before the key
# script's guard would quit it.
grep -q "^Key script: results page $load begins " "$log" || fail "no results page"
grep -q '^Key script: F12 down' "$log" && fail "the exit did not end the run"
ended=$(sed -n 's/^The game ends after \([0-9]*\) frames of play$/\1/p' "$log")

# The jester vanishes and comes up at its teleport points (0 to 2; 3 is its own).
vanished=$(grep -c '^JesterMax vanishes at ' "$log")
appeared=$(grep -cE '^JesterMax appears at point [0-3] of 4, ' "$log")
[ "$vanished" -ge 2 ] || fail "the jester vanished $vanished times"
[ "$appeared" -ge 2 ] || fail "the jester came up $appeared times"
grep -qE '^JesterMax appears at point [0-2] of 4, ' "$log" || fail "the jester never stood at a teleport point"
grep -vE '^JesterMax appears at point [0-3] of 4, (440 0 520|440 0 230|620 0 400|520 0 540), ' "$log" |
  grep -q '^JesterMax appears ' && fail "the jester came up where no point is"

# The dungeon boss fires from its machine, rises, looks around (a hit
# makes it fire again from where it is) until it chokes on its death.
phases=$(grep -oE '^DungeonMax (fires from its machine|rises out of its machine|looks around|sinks into its machine|chokes)' \
  "$log" | sed 's/^DungeonMax //' | tr '\n' ',')
case $phases in
  "fires from its machine,rises out of its machine,looks around,"*chokes,) ;;
  *) fail "the dungeon boss's fight: $phases" ;;
esac

# Alike in both runs, picture included.
story() { grep -E "^(JesterMax|DungeonMax) |^Frame [0-9]+ of play: the hero|^Sub-level $sublevel ends |^The game ends " "$work/$1.log"; }
[ -n "$(story first)" ] || fail "nothing traced"
[ "$(story first)" = "$(story second)" ] || fail "the runs differ: $(diff <(story first) <(story second) | head -5)"
cmp -s "$work/first-200.bmp" "$work/second-200.bmp" || fail "the pictures of the two runs differ"

# The picture at frame 200 shows the bosses' colours: the jester's yellow
# (no shot's orange) or the boss's red, at least 50 pixels. Left out are the
# HUD's rows above and below and the middle columns, where the hero stands
# with his red cap.
boss='(r > 60 and g > 0.7 * r and b < 0.4 * g) or (r > 45 and r > 3 * g and r > 3 * b)'
colours=$(( $(bmp_count "$work/first-200.bmp" 0 230 60 430 "$boss") + $(bmp_count "$work/first-200.bmp" 410 640 60 430 "$boss") ))
[ "${colours:-0}" -ge 50 ] 2>/dev/null || fail "the picture shows neither boss: ${colours:-none} pixels"

if [ "$failures" != 0 ]; then
  grep -E "^(JesterMax|DungeonMax) |kills reach|error" "$log" | head -40
  tail -20 "$log"
  exit 1
fi
echo "the arena: both bosses dead ($kills), $vanished vanishings, $appeared appearances, the run ended by the exit after $ended frames; both runs alike"
