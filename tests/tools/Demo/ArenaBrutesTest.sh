#!/usr/bin/env bash
# The walking bosses' arena (tools/demo/ArenaBrutes.keys) played twice with a
# fixed clock step: the first sub-level is pointed at Levels/ArenaBrutes.bsp,
# where the bone brute, the mushroom brute and the witch wait. They notice
# the hero and fire (bones and skulls, mushrooms, magic balls), their voices
# sound and the hero's health drops; both runs give the same fight, the same
# end and the same picture, which shows the witch standing.
#   ArenaBrutesTest.sh KOVO_DEMODATA KOVO DATA_FOLDER KEYS
set -uo pipefail
demodata=$1 kovo=$2 data=$3 keys=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/kovo-brutes-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp -R "$data/." "$work/"
"$demodata" "$work" >"$work/demodata.out" 2>&1 || { echo "FAIL: kovo_demodata exited $?"; exit 1; }
[ -f "$work/Levels/ArenaBrutes.bsp" ] || { echo "FAIL: no Levels/ArenaBrutes.bsp"; exit 1; }
# The arena stands in for the first sub-level.
sed -i '/^\[SubLevel1_1\]/,/^\[/ s/^LevelFileName=.*/LevelFileName=ArenaBrutes.bsp/' "$work/Settings/GAME.INI"
grep -q '^LevelFileName=ArenaBrutes.bsp' "$work/Settings/GAME.INI" || { echo "FAIL: GAME.INI not pointed at the arena"; exit 1; }
logof() { tr -d '\r' <"$work/KovoDebug0$(tr -d '\r' <"$work/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p').log"; }
run() { # NAME: one run, its log NAME.log and picture NAME.bmp
  "$kovo" --data "$work" --keys "$keys" --step 20 --shot 240 "$work/$1.bmp" -game >"$work/$1.out" 2>&1
  local status=$?
  logof >"$work/$1.log"
  [ "$status" = 0 ] || fail "$1: kovo exited $status"
  grep -qiE 'caught|Assertion fails' "$work/$1.log" && fail "$1: an exception or assertion"
}
run first
run second

# The three bosses are in the arena.
for kind in CMkBoneBrutus CMkMushroomBrutus CMkWitch; do
  grep -qE "^  $kind: 1$" "$work/first.log" || fail "no $kind in the sub-level"
done

# Each notices the hero and fires its own kind; the bone brute's first salvo
# is bones, a later one skulls.
for shot in "BoneBrutus 'BoneBrute' fires a bone" "BoneBrutus 'BoneBrute' fires a skull" \
            "MushroomBrutus 'MushroomBrute' fires a mushroom" "witch 'Witch' fires a magic ball"; do
  grep -qxF "$shot" "$work/first.log" || fail "never: $shot"
done
first_bone=$(grep -m1 "^BoneBrutus 'BoneBrute' fires" "$work/first.log")
[ "$first_bone" = "BoneBrutus 'BoneBrute' fires a bone" ] || fail "the bone brute's first shot: $first_bone"
grep -E "^MushroomBrutus 'MushroomBrute' fires " "$work/first.log" | grep -vxF "MushroomBrutus 'MushroomBrute' fires a mushroom" >/dev/null &&
  fail "the mushroom brute fired something else"
# Their voices sound.
for voice in "BoneBrutus 'BoneBrute' says Brin0011.wav" "witch 'Witch' says Grizatt1.wav"; do
  grep -qxF "$voice" "$work/first.log" || fail "never: $voice"
done
# The hero is hurt.
end=$(grep "^The player ends at " "$work/first.log")
health=$(echo "$end" | sed -n 's/.*, health \([0-9-]*\),.*/\1/p')
if ! grep -q "the player's body plays death" "$work/first.log"; then
  [ -n "$health" ] && [ "$health" -lt 10 ] 2>/dev/null || fail "the hero's health did not drop: $end"
fi

# The fight, the end and the picture, alike in both runs.
trace() { grep -E "^(BoneBrutus|MushroomBrutus|witch) '|^The player ends at |^The hero's score " "$work/$1.log"; }
[ -n "$(trace first)" ] || fail "nothing traced"
[ "$(trace first)" = "$(trace second)" ] || fail "the runs differ: $(diff <(trace first) <(trace second) | head -5)"
cmp -s "$work/first.bmp" "$work/second.bmp" || fail "the pictures of the two runs differ"

# The picture at frame 240 shows the witch's purple (blue and red above
# green) below the display's icons: at least 100 pixels, standing, so
# clearly taller than wide where the most of it is.
witch=$(python3 - "$work/first.bmp" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
off = struct.unpack_from('<I', d, 10)[0]
w, h = struct.unpack_from('<ii', d, 18)
stride = (w * 3 + 3) & ~3
rows, cols, n = {}, {}, 0
for y in range(60, abs(h)):
    row = off + (abs(h) - 1 - y if h > 0 else y) * stride
    for x in range(w):
        b, g, r = d[row + 3 * x:row + 3 * x + 3]
        if b > g + 12 and r > g + 8:
            n += 1
            rows[y] = rows.get(y, 0) + 1
            cols[x] = cols.get(x, 0) + 1
# Rows and columns that hold a fair share of it: the figure, not a ball.
tall = sum(1 for v in rows.values() if v >= 3)
wide = sum(1 for v in cols.values() if v >= 3)
print(n, tall, wide)
PY
)
read -r purple tall wide <<<"${witch:-0 0 0}"
[ "${purple:-0}" -ge 100 ] 2>/dev/null || fail "the picture shows no witch purple: ${purple:-none} pixels"
# Half as tall again as wide: a figure lying towards the camera looks square.
[ $((2 * ${tall:-0})) -ge $((3 * ${wide:-1})) ] 2>/dev/null ||
  fail "the witch does not stand: ${tall:-?} rows, ${wide:-?} columns"

if [ "$failures" != 0 ]; then
  tail -40 "$work/first.log"
  exit 1
fi
echo "the arena: $end; $(grep -c " fires " "$work/first.log") boss shots; both runs alike"
