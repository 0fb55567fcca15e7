#!/usr/bin/env bash
# The bosses' arena (tools/demo/ArenaDungeon.keys) played twice with a fixed
# clock step: the first sub-level is pointed at Levels/ArenaDungeon.bsp. The
# jester vanishes and comes up again at its teleport points, the dungeon
# boss fires from its machine, rises out of it, looks and sinks back; the
# hero's shots hit them without killing either; both runs give the same
# story and the same picture, which shows the bosses.
#   ArenaDungeonTest.sh KOVO_DEMODATA KOVO DATA_FOLDER KEYS
set -uo pipefail
demodata=$1 kovo=$2 data=$3 keys=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/kovo-arena-dungeon.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp -R "$data/." "$work/"
"$demodata" "$work" >"$work/demodata.out" 2>&1 || { echo "FAIL: kovo_demodata exited $?"; exit 1; }
# The first sub-level is the arena.
python3 - "$work/Settings/GAME.INI" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path, newline='').read()
section = re.search(r'(?ms)^\[SubLevel1_1\]\r?\n.*?(?=^\[|\Z)', text)
body = re.sub(r'(?m)^LevelFileName=.*?(\r?)$', r'LevelFileName=ArenaDungeon.bsp\1', section.group(0))
open(path, 'w', newline='').write(text[:section.start()] + body + text[section.end():])
PY
grep -q '^LevelFileName=ArenaDungeon.bsp' <(tr -d '\r' <"$work/Settings/GAME.INI") || fail "GAME.INI does not point at the arena"
logof() { tr -d '\r' <"$work/KovoDebug0$(tr -d '\r' <"$work/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p').log"; }
run() { # NAME: one run of the arena, its log NAME.log
  "$kovo" --data "$work" --keys "$keys" --step 20 --shot 500 "$work/$1.bmp" -game >"$work/$1.out" 2>&1
  local status=$?
  logof >"$work/$1.log"
  [ "$status" = 0 ] || fail "$1: kovo exited $status"
  grep -qiE 'caught|Assertion fails' "$work/$1.log" && fail "$1: an exception or assertion"
}
run first
run second

# Both bosses and the machine with its three parts are in the sub-level.
for kind in CMkDungeonMax CMkJesterMax CMkMachine CMkVanishEffect; do
  grep -qE "^  $kind: 1$" "$work/first.log" || fail "no $kind in the sub-level"
done
grep -qE "^  CKovoActor: ([3-9]|[1-9][0-9]+)$" "$work/first.log" || fail "the machine's three actors are not in the sub-level"

# The jester vanishes and comes up at its teleport points (0 to 2; 3 is its own).
vanished=$(grep -c '^JesterMax vanishes at ' "$work/first.log")
appeared=$(grep -cE '^JesterMax appears at point [0-3] of 4, ' "$work/first.log")
[ "$vanished" -ge 2 ] || fail "the jester vanished $vanished times"
[ "$appeared" -ge 2 ] || fail "the jester came up $appeared times"
grep -qE '^JesterMax appears at point [0-2] of 4, ' "$work/first.log" || fail "the jester never stood at a teleport point"
grep -qE '^JesterMax appears at point [0-3] of 4, (360 0 640|380 0 140|660 0 420|520 0 540), ' "$work/first.log" ||
  fail "the jester came up where no point is"

# The dungeon boss fires from its machine, rises, looks around and sinks back, in that order.
phases=$(grep -oE '^DungeonMax (fires from its machine|rises out of its machine|looks around|sinks into its machine)' \
  "$work/first.log" | sed 's/^DungeonMax //' | head -5 | tr '\n' ',')
[ "$phases" = "fires from its machine,rises out of its machine,looks around,sinks into its machine,fires from its machine," ] ||
  fail "the dungeon boss's fight: $phases"

# The hero's four shots hit the bosses, yet both fight on.
grep -qE "^The hero's score 0, 0 kills, 4 shots fired, [1-4] of them hits$" "$work/first.log" ||
  fail "the hero's shots: $(grep "^The hero's score " "$work/first.log")"

# Alike in both runs, picture included.
story() { grep -E "^(JesterMax|DungeonMax) |^The player ends at |^The hero's score " "$work/$1.log"; }
[ -n "$(story first)" ] || fail "nothing traced"
[ "$(story first)" = "$(story second)" ] || fail "the runs differ: $(diff <(story first) <(story second) | head -5)"
cmp -s "$work/first.bmp" "$work/second.bmp" || fail "the pictures of the two runs differ"

# The picture at frame 500 shows the bosses' colours: the jester's yellow
# (no shot's orange) or the boss's red, at least 50 pixels. Left out are the
# HUD's rows above and below and the middle columns, where the hero stands
# with his red cap.
colours=$(python3 - "$work/first.bmp" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
off = struct.unpack_from('<I', d, 10)[0]
w, h = struct.unpack_from('<ii', d, 18)
stride = (w * 3 + 3) & ~3
n = 0
for y in range(60, min(430, abs(h))):
    row = off + (abs(h) - 1 - y if h > 0 else y) * stride
    for x in [*range(0, 230), *range(410, w)]:
        b, g, r = d[row + 3 * x:row + 3 * x + 3]
        yellow = r > 60 and g > 0.7 * r and b < 0.4 * g
        red = r > 45 and r > 3 * g and r > 3 * b
        n += yellow or red
print(n)
PY
)
[ "${colours:-0}" -ge 50 ] 2>/dev/null || fail "the picture shows neither boss: ${colours:-none} pixels"

if [ "$failures" != 0 ]; then
  grep -E "^(JesterMax|DungeonMax) |error" "$work/first.log" | head -40
  tail -20 "$work/first.log"
  exit 1
fi
echo "the arena: $vanished vanishings, $appeared appearances, the dungeon boss $phases; both runs alike"
