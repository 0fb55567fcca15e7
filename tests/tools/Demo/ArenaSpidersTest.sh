#!/usr/bin/env bash
# The spiders' and the skeleton's arena (Levels/ArenaSpiders.bsp) played by
# tools/demo/ArenaSpidersPlay.keys with a fixed clock step on the demo data,
# the first sub-level pointed at the arena and the kinds' state traces on:
# the hero takes the medikit, the green spider drops on its thread before
# him, he shoots the three spiders and the skeleton (which rises and throws)
# without taking a hurt, and walks into the gate: the results page and the
# next sub-level follow. Two runs from the same start tell the same and
# show the same pictures. A third run brings the hero in worn and with a
# score, and has the gate lead into the arena once more, as a later
# sub-level of the episode (its random draws started over): both plays go
# as the first. The picture at frame 120 shows the thread.
#   ArenaSpidersTest.sh KOVO_DEMODATA KOVO DATA_FOLDER PLAY_KEYS
set -uo pipefail
demodata=$1 kovo=$2 data=$3 play=$4
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-arena-spiders

demo_data
[ -f "$work/Levels/ArenaSpiders.bsp" ] || { echo "FAIL: no arena written"; exit 1; }
# set_key FILE SECTION KEY VALUE...: ini keys set, the file's own line ends kept.
cat >"$work/setkey.py" <<'PY'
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
# The arena as the first sub-level; the kinds tell what they do.
python3 "$work/setkey.py" "$work/Settings/GAME.INI" SubLevel1_1 LevelFileName ArenaSpiders.bsp \
  "$work/DAREVED.INI" Application TraceEnemyStates 1 || { echo "FAIL: cannot set the arena up"; exit 1; }
keep_settings
# The play as it stands, then a few frames into the next sub-level to quit.
{ cat "$play"; echo 'game 640 F12'; } >"$work/play.keys"
run() { # NAME [KEYS]: one run of the arena from the settings now in place, its log NAME.log
  "$kovo" --data "$work" --keys "${2:-$work/play.keys}" --step 20 --shot 120 "$work/$1.bmp" \
    --shot 500 "$work/$1-500.bmp" -game >"$work/$1.out" 2>&1
  local status=$?
  logof >"$work/$1.log"
  [ "$status" = 0 ] || fail "$1: kovo exited $status"
  grep -qiE 'caught|Assertion fails' "$work/$1.log" && fail "$1: an exception or assertion"
  grep -q 'runtime error' "$work/$1.out" && fail "$1: $(grep -m1 'runtime error' "$work/$1.out")"
  grep -q "Can't call script event" "$work/$1.log" && fail "$1: $(grep -m1 "Can't call script event" "$work/$1.log")"
}
fresh_settings && run first
fresh_settings && run second
# Again: health 3 of 12 and a score of 500 brought in, the arena as the
# next sub-level too (at the clock speed of the first), its play counted
# from its own first frame.
again=$(sed -n "s/^Frame \([0-9]*\) of play: in sub-level SubLevel1_2 .*/\1/p" "$work/first.log")
{ grep '^game' "$play"; awk -v at="$((${again:-1} - 1))" '$1 == "game" { $2 += at; print }' "$play"
  echo "game $((2 * ${again:-1} + 20)) F12"; } >"$work/again.keys"
fresh_settings && python3 "$work/setkey.py" "$work/Settings/Player1.ini" Player MaxHealth 12.000000 \
  "$work/Settings/Player1.ini" Player Health 3.000000 "$work/Settings/Player1.ini" Player Score 500 \
  "$work/Settings/GAME.INI" SubLevel1_2 LevelFileName ArenaSpiders.bsp \
  "$work/Settings/GAME.INI" SubLevel1_2 ClockSpeed 1.0 || fail "cannot set the worn hero's run up"
run again "$work/again.keys"

log=$work/first.log
# The arena's part of the log: up to the next sub-level's first frame.
arena() { sed '/^Frame [0-9]* of play: in sub-level SubLevel1_2 /q' "$work/$1.log"; }
grep -q "CreateWorldFromFile('.*ArenaSpiders.bsp')" "$log" || fail "the arena was not played"
for kind in "CMkTouchSpider: 2" "CMkShootSpider: 1" "CMkSkeleton: 1" "CMkItemHealth: 1"; do
  grep -qE "^  $kind$" "$log" || fail "not in the sub-level: $kind"
done

# Each enemy falls to the hero's shots: the kills rise one at a time, each
# while that enemy is his target.
killed=$(arena first | awk '/ the hero.s target is /{target=$NF}
  / the hero.s kills reach [1-9]/{sub(/#[0-9]*$/, "", target); print $NF ":" target}' | tr '\n' ' ')
[ "$killed" = "1:GreenSpider 2:YellowSpider 3:RedSpider 4:Skeleton " ] || fail "the enemies did not all fall: $killed"
# The medikit taken, and no hurt, death or new life for the hero.
grep -qE "^The player ends at .*, 1 item taken$" "$log" || fail "the medikit was not taken: $(grep '^The player ends' "$log")"
hurt=$(arena first | grep -E "the player's body plays (hit|death|re-spawn)$")
[ -z "$hurt" ] || fail "the hero was hurt: $(echo "$hurt" | head -1)"

# The kinds on their way: the green spider drops; the skeleton rests,
# rises and throws.
grep -qx 'GreenSpider drops on its thread from 299.9' "$log" || fail "the green spider did not drop"
for state in 'Skeleton rests' 'Skeleton has risen and fights' 'Skeleton threw a salvo of [1-3]'; do
  grep -qx "$state" "$log" || fail "the skeleton never: $state"
done

# The gate: the results page, then the next sub-level loads and plays.
arena first | grep -c '^CMkGStateRESULTS::' >/dev/null || fail "no results page after the gate"
grep -q "CreateWorldFromFile('.*SubLevel1_2.bsp')" "$log" || fail "the next sub-level was not loaded"
grep -q '^Frame [0-9]* of play: in sub-level SubLevel1_2 ' "$log" || fail "no play in the next sub-level"

# The runs alike: the kinds' states, the hero's way, targets and kills; the
# pictures of the first two.
trace() { arena "$1" | grep -E "^(GreenSpider|YellowSpider|RedSpider|Skeleton) |^Skeleton rests$|^Frame [0-9]+ of play: (the player is at|the hero's|cursor actor)"; }
[ -n "$(trace first)" ] || fail "nothing traced"
[ "$(trace first)" = "$(trace second)" ] || fail "the runs differ: $(diff <(trace first) <(trace second) | head -5)"
[ "$(trace first)" = "$(trace again)" ] || fail "the worn hero's play differs: $(diff <(trace first) <(trace again) | head -5)"
# The arena's second load: the hero's targets and kills, the kinds' states,
# at the same frames of its play.
moves() { grep -E "^Frame [0-9]+ of play: the hero's (target|kills reach [1-9])|^(GreenSpider|YellowSpider|RedSpider|Skeleton) " |
  awk -v at="$1" '$1 == "Frame" { $2 -= at } { sub(/#[0-9]+$/, ""); print }'; }
[ -n "$again" ] && [ "$(arena first | moves 0)" = "$(sed -n '/in sub-level SubLevel1_2 /,/in sub-level SubLevel1_3 /p' \
  "$work/again.log" | moves "$((again - 1))")" ] || fail "the arena's second load played otherwise"
for shot in first.bmp first-500.bmp; do
  cmp -s "$work/$shot" "$work/${shot/first/second}" || fail "the pictures of the two runs differ: $shot"
done

# The picture at frame 120: the green spider half-way down, its thread a
# column of unlit dark grey (10 10 10) pixels.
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
  tail -40 "$log"
  exit 1
fi
echo "the arena: $killed; $(grep -c '^Skeleton threw' "$log") salvos; no hurt; the next sub-level follows; runs alike, also loaded again"
