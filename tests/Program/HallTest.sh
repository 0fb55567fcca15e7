#!/usr/bin/env bash
# The hero in the demo level's west hall (tools/demo/Hall.keys), played with
# a fixed clock step: he takes the small coin and waits beside it beyond the
# items' respawn time. A coin does not come back, so the sub-level counts one
# money bag of its three, and his score is the small coin's alone. Then he
# steps back and side-steps left, each with its body motion.
#   HallTest.sh KOVO_DEMODATA KOVO DATA_FOLDER KEYS
set -uo pipefail
demodata=$1 kovo=$2 data=$3 keys=$4
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-hall-test

demo_data
demo_play hall "$keys"
log=$work/hall.log

grep -qE '^Sub-level SubLevel1_1 ends after [0-9]+ frames of play: 0 kills, 1 item taken, 1 money bag$' "$log" ||
  fail "not one coin taken once: $(grep '^Sub-level SubLevel1_1 ends after' "$log")"
grep -qE "^The hero's score 10, " "$log" || fail "the score is not the small coin's: $(grep "^The hero's score " "$log")"
# In order: forward onto the coin, standing, back, aside.
order=$(sed -n "s/^Frame [0-9]* of play: the player's body plays //p" "$log" | tr '\n' ' ')
echo "$order" | grep >/dev/null -cE '^idle walkfw idle walkbw (idle )?strafel ' ||
  fail "the motions are not walkfw, walkbw, strafel in turn: $order"

if [ "$failures" != 0 ]; then
  tail -30 "$log"
  exit 1
fi
echo "the west hall: one money bag of the small coin; $order"
