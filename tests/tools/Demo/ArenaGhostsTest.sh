#!/usr/bin/env bash
# The ghosts' arena (Levels/ArenaGhosts.bsp, tools/demo/ArenaGhosts.keys)
# played twice with a fixed clock step on the demo data, the first
# sub-level pointed at the arena: two ghosts and two bats come at the hero,
# the yellow ghost and the red bat fire enemy shots on their way, the green
# ghost's touch hurts the hero when it walks into it (no shot has reached
# the hero by the run's end), and the picture shows
# the yellow ghost's see-through tinted skin. Both runs must give the same
# motions, shots, end and picture.
#   ArenaGhostsTest.sh KOVO_DEMODATA KOVO DATA_FOLDER KEYS
set -uo pipefail
demodata=$1 kovo=$2 data=$3 keys=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/kovo-ghosts-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp -R "$data/." "$work/"
"$demodata" "$work" >"$work/demodata.out" 2>&1 || { echo "FAIL: kovo_demodata exited $?"; exit 1; }
[ -f "$work/Levels/ArenaGhosts.bsp" ] || { echo "FAIL: kovo_demodata wrote no Levels/ArenaGhosts.bsp"; exit 1; }
# The first sub-level is the arena; the shooting kinds trace their shots.
sed -i '/^\[SubLevel1_1\]/,/^\[/ s/^LevelFileName=[^\r]*/LevelFileName=ArenaGhosts.bsp/' "$work/Settings/GAME.INI"
sed -i 's/^\[Debug\]\r\?$/[Debug]\nDebugProjectile=1/' "$work/DAREVED.INI"
logof() { tr -d '\r' <"$work/KovoDebug0$(tr -d '\r' <"$work/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p').log"; }
run() { # NAME: one run of the arena, its log NAME.log
  "$kovo" --data "$work" --keys "$keys" --step 20 --shot 200 "$work/$1.bmp" -game >"$work/$1.out" 2>&1
  local status=$?
  logof >"$work/$1.log"
  [ "$status" = 0 ] || fail "$1: kovo exited $status"
  grep -qiE 'caught|Assertion fails' "$work/$1.log" && fail "$1: an exception or assertion"
}
run first
run second

grep -q "ArenaGhosts.bsp" "$work/first.log" || fail "the arena was not loaded"
# One of each kind of the arena.
for kind in CMkTouchGhost CMkShootGhost CMkTouchBat CMkShootBat; do
  grep -qE "^  $kind: 1$" "$work/first.log" || fail "no $kind in the sub-level"
done

# The shooting kinds fire on their way to the hero (they start at x 620).
for shooter in YellowGhost RedBat; do
  x=$(grep -m1 -E "^$shooter#[0-9]+Actor fires an enemy shot from " "$work/first.log" | awk '{print $7}')
  [ -n "$x" ] || { fail "$shooter fired no shot"; continue; }
  awk -v x="$x" 'BEGIN { exit !(x < 600) }' || fail "$shooter fired from x $x, not on its way to the hero"
done

# The green ghost's touch hurts the hero (1 of its 10), who lives: the run
# ends before a shot reaches the hero (a shot would take 5).
grep -qE "^Frame [0-9]+ of play: the player's body plays hit$" "$work/first.log" || fail "the hero was never hurt"
grep -qE "^The player ends at [0-9.]+ [0-9.]+ [0-9.]+, moved in [0-9]+ frames, health 9," "$work/first.log" ||
  fail "the hero did not end hurt by the touch alone and alive: $(grep '^The player ends at ' "$work/first.log")"

# Both runs alike: the hero's motions, the shots, the end, the picture.
trace() { grep -E "^Frame [0-9]+ of play: the player's body plays |fires an enemy shot from |^The player ends at " "$work/$1.log"; }
[ -n "$(trace first)" ] || fail "nothing traced"
[ "$(trace first)" = "$(trace second)" ] || fail "the runs differ: $(diff <(trace first) <(trace second) | head -5)"
cmp -s "$work/first.bmp" "$work/second.bmp" || fail "the pictures of the two runs differ"

# The picture at frame 200 shows the yellow ghost's skin: yellow pixels (red
# and green alike, blue well below) below the display's icons, in at least
# two shades, as the floor's checker shows through.
yellow=$(python3 - "$work/first.bmp" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
off = struct.unpack_from('<I', d, 10)[0]
w, h = struct.unpack_from('<ii', d, 18)
stride = (w * 3 + 3) & ~3
reds = []
for y in range(60, abs(h)):
    row = off + (abs(h) - 1 - y if h > 0 else y) * stride
    for x in range(w):
        b, g, r = d[row + 3 * x:row + 3 * x + 3]
        if r > 60 and abs(r - g) < 12 and b + 30 < r:
            reds.append(r)
reds.sort()
n = len(reds)
print(n, reds[9 * n // 10] - reds[n // 10] if n else 0)
PY
)
read -r count spread <<<"${yellow:-0 0}"
[ "${count:-0}" -ge 1000 ] 2>/dev/null || fail "the picture shows no yellow ghost: ${count:-none} pixels"
[ "${spread:-0}" -ge 8 ] 2>/dev/null || fail "the yellow ghost is not see-through: one shade (${spread:-none})"

if [ "$failures" != 0 ]; then
  tail -40 "$work/first.log"
  exit 1
fi
echo "the ghosts' arena: $(grep '^The player ends at ' "$work/first.log"); $count yellow pixels; both runs alike"
