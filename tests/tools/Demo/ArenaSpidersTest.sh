#!/usr/bin/env bash
# The spiders' and the skeleton's arena (Levels/ArenaSpiders.bsp, played by
# tools/demo/ArenaSpiders.keys) twice with a fixed clock step on the demo
# data, the first sub-level pointed at the arena and the kinds' state
# traces on: the green spider drops on its thread when the hero comes under
# it, fights (its touches hurting him), walks back and climbs; the skeleton
# rests, rises, throws its salvos and steps back when he comes close. Both
# runs must tell the same; the picture at frame 160 shows the spider on its
# thread.
#   ArenaSpidersTest.sh KOVO_DEMODATA KOVO DATA_FOLDER KEYS
set -uo pipefail
demodata=$1 kovo=$2 data=$3 keys=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/kovo-arena-spiders.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp -R "$data/." "$work/"
"$demodata" "$work" >"$work/demodata.out" 2>&1 || { echo "FAIL: kovo_demodata exited $?"; exit 1; }
[ -f "$work/Levels/ArenaSpiders.bsp" ] || { echo "FAIL: no arena written"; exit 1; }
# The arena as the first sub-level; the kinds tell what they do.
python3 - "$work/Settings/GAME.INI" SubLevel1_1 LevelFileName ArenaSpiders.bsp \
  "$work/DAREVED.INI" Application TraceEnemyStates 1 <<'PY' || { echo "FAIL: cannot set the arena up"; exit 1; }
import sys
def set_key(path, section, key, value):
    lines = open(path, newline='').read().split('\n')
    out, inside, done = [], False, False
    for line in lines:
        bare = line.strip('\r')
        if bare.startswith('['):
            if inside and not done:
                out.append(f'{key}={value}')
                done = True
            inside = bare == f'[{section}]'
        elif inside and bare.split('=', 1)[0] == key:
            out.append(f'{key}={value}')
            done = True
            continue
        out.append(line)
    if not done:
        if not inside:
            out.append(f'[{section}]')
        out.append(f'{key}={value}')
    open(path, 'w', newline='').write('\n'.join(out))
args = sys.argv[1:]
for i in range(0, len(args), 4):
    set_key(*args[i:i + 4])
PY
logof() { tr -d '\r' <"$work/KovoDebug0$(tr -d '\r' <"$work/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p').log"; }
run() { # NAME: one run of the arena, its log NAME.log
  "$kovo" --data "$work" --keys "$keys" --step 20 --shot 160 "$work/$1.bmp" -game >"$work/$1.out" 2>&1
  local status=$?
  logof >"$work/$1.log"
  [ "$status" = 0 ] || fail "$1: kovo exited $status"
  grep -qiE 'caught|Assertion fails' "$work/$1.log" && fail "$1: an exception or assertion"
  grep -q 'runtime error' "$work/$1.out" && fail "$1: $(grep -m1 'runtime error' "$work/$1.out")"
}
run first
run second

grep -q "CreateWorldFromFile('.*ArenaSpiders.bsp')" "$work/first.log" || fail "the arena was not played"
for kind in "CMkTouchSpider: 2" "CMkShootSpider: 1" "CMkSkeleton: 1"; do
  grep -qE "^  $kind$" "$work/first.log" || fail "not in the sub-level: $kind"
done

# The green spider: down on its thread, then back up, in this order.
spider=$(grep -E '^GreenSpider ' "$work/first.log")
order=$(echo "$spider" | sed -E 's/ (from|at) .*//' | uniq | tr '\n' ';')
case "$order" in
  "GreenSpider drops on its thread;GreenSpider is down;"*"GreenSpider climbs on its thread;GreenSpider is up;"*) ;;
  *) fail "the green spider did not drop and climb back: $order" ;;
esac
echo "$spider" | grep -qx 'GreenSpider is down at 0.1' || fail "the spider did not land on the floor: $spider"
echo "$spider" | grep -qx 'GreenSpider is up at 299.9' || fail "the spider did not climb to its ceiling: $spider"

# The green spider's touches reach the hero while he stands under its web,
# before he walks on towards the skeleton (at frame 300).
first_hit=$(sed -n "s/^Frame \([0-9]*\) of play: the player's body plays hit$/\1/p" "$work/first.log" | head -1)
[ -n "$first_hit" ] && [ "$first_hit" -lt 300 ] || fail "the green spider never hurt the hero: ${first_hit:-no hit}"

# The skeleton: at rest, risen, salvos, steps back.
for state in 'Skeleton rests' 'Skeleton has risen and fights' 'Skeleton threw a salvo of [12]' 'Skeleton steps back'; do
  grep -qx "$state" "$work/first.log" || fail "the skeleton never: $state"
done

# Both runs alike: the kinds' states, the hero's way and the end.
trace() { grep -E "^(GreenSpider|YellowSpider|RedSpider|Skeleton) |^Skeleton rests$|^Frame [0-9]+ of play: the player is at |^The player ends at |^The hero's score " "$work/$1.log"; }
[ -n "$(trace first)" ] || fail "nothing traced"
[ "$(trace first)" = "$(trace second)" ] || fail "the runs differ: $(diff <(trace first) <(trace second) | head -5)"
cmp -s "$work/first.bmp" "$work/second.bmp" || fail "the pictures of the two runs differ"

# The picture at frame 160: the spider half-way down, its thread a column of
# unlit dark grey (10 10 10) pixels.
thread=$(python3 - "$work/first.bmp" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
off = struct.unpack_from('<I', d, 10)[0]
w, h = struct.unpack_from('<ii', d, 18)
stride = (w * 3 + 3) & ~3
n = 0
for y in range(abs(h)):
    row = off + (abs(h) - 1 - y if h > 0 else y) * stride
    for x in range(w):
        b, g, r = d[row + 3 * x:row + 3 * x + 3]
        n += r == g == b and 0 < r < 30
print(n)
PY
)
[ "${thread:-0}" -ge 100 ] 2>/dev/null || fail "the picture shows no thread: ${thread:-none} pixels"

if [ "$failures" != 0 ]; then
  tail -40 "$work/first.log"
  exit 1
fi
echo "the arena: $(echo "$spider" | tr '\n' ';') $(grep -c '^Skeleton threw' "$work/first.log") salvos; both runs alike"
