#!/usr/bin/env bash
# The statues' arena with a fixed clock step; each script played twice, both
# runs alike.
#  wake KEYS (tools/demo/ArenaStatues.keys), the arena put first in the
#     episode: the knight and the gargoyle wake as the hero comes near
#     (their waking sounds), the knight's swings hurt the hero and the
#     gargoyle's shots fly with their blast, the action music plays; and the
#     zombie walking its ring stands upright, its face above its body and on
#     the side it walks to. The hero does not fire.
#  play PLAY (tools/demo/ArenaStatuesPlay.keys), as the episode plays it:
#     read from the episode's two headless runs (kovo_episode_runs), which
#     trace damage and sounds. The hero takes the medikit, kills the knight,
#     the gargoyle, the zombie, the poison frog and the guardian, lives, and
#     walks into the exit gate; the next sub-level loads, and the script
#     pressed nothing after the gate.
#   ArenaStatuesTest.sh KOVO_DEMODATA KOVO DATA_FOLDER wake KEYS
#   ArenaStatuesTest.sh KOVO_DEMODATA KOVO DATA_FOLDER play PLAY (EPISODE_SHARED: the episode's runs)
set -uo pipefail
demodata=$1 kovo=$2 data=$3 part=$4 keys=$5
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-arena-statues-test

# Alike: the hero's way, the blows, the sounds, the end, and every picture.
trace() {
  grep -E "^Frame [0-9]+ of play: |^GO .* damage to GO |^Played sound sample [A-Za-z]+[0-9]?\.wav|^The player ends at |^Sub-level .* ends " \
    "$work/$1.log" | sed 's/ with logaritchmic.*//'
}

if [ "$part" = wake ]; then
demo_data
# The arena is the first sub-level; damage and sound traces on.
python3 - "$work" <<'PY' || { echo "FAIL: cannot point the episode at the arena"; exit 1; }
import sys
folder = sys.argv[1]
path = folder + '/Settings/GAME.INI'
text = open(path, newline='').read()
start = text.index('[SubLevel1_1]')
key = text.index('LevelFileName=', start)
end = text.index('\n', key)
text = text[:key] + 'LevelFileName=ArenaStatues.bsp' + ('\r' if text[end - 1] == '\r' else '') + text[end:]
open(path, 'w', newline='').write(text)
path = folder + '/DAREVED.INI'
text = open(path, newline='').read()
open(path, 'w', newline='').write(text.replace('[Debug]', '[Debug]\r\nDebugDamage=1\r\nDebugSound=1', 1))
PY
# Each run starts from these settings: leaving the arena keeps the hero's
# score and health in the player's profile.
keep_settings

frames=$(seq 20 10 440)
run() { # NAME KEYS FRAME...: one run, its log NAME.log and its pictures NAME-FRAME.bmp
  local name=$1 script=$2 shots=() frame
  shift 2
  for frame in "$@"; do shots+=(--shot "$frame" "$work/$name-$frame.bmp"); done
  fresh_settings
  "$kovo" --data "$work" --keys "$script" --step 20 "${shots[@]}" -game >"$work/$name.out" 2>&1
  local status=$?
  logof >"$work/$name.log"
  [ "$status" = 0 ] || fail "$name: kovo exited $status"
  grep -qiE 'caught|Assertion fails' "$work/$name.log" && fail "$name: an exception or assertion"
}
# ----- 1. The statues wake and strike
run first "$keys" $frames
run second "$keys" $frames

for kind in CMkKnight CMkGargoyle CMkZombie; do
  grep -qE "^  $kind: 1$" "$work/first.log" || fail "no $kind in the arena"
done

# Alike.
[ -n "$(trace first)" ] || fail "nothing traced"
[ "$(trace first)" = "$(trace second)" ] || fail "the runs differ: $(diff <(trace first) <(trace second) | head -5)"
for frame in $frames; do
  cmp -s "$work/first-$frame.bmp" "$work/second-$frame.bmp" || fail "the pictures at frame $frame differ"
done

# Woken: each statue played its waking sound, and the arena's action music
# started; no sound was missing.
for sound in Knight3.wav Gargoyl3.wav Action.wav; do
  grep -q "^Played sound sample $sound " "$work/first.log" || fail "$sound was not played"
done
missing=$(grep -E "Invalid soundfilename|Cannot find 'existing' sound" "$work/first.log")
[ -z "$missing" ] || fail "sounds are missing: $(echo "$missing" | head -3)"

# The knight's swings hurt the hero, at most once a swing, and the hero
# lives: its health drops below 10.
blows=$(grep -cE "^GO Knight#[0-9]+Actor does [0-9.]+ damage to GO Mirkel " "$work/first.log")
[ "$blows" -ge 2 ] || fail "the knight hurt the hero $blows times"
end=$(grep '^The player ends at ' "$work/first.log")
health=$(echo "$end" | sed -n 's/.*, health \([0-9]*\),.*/\1/p')
[ -n "$health" ] && [ "$health" -lt 10 ] && [ "$health" -gt 0 ] || fail "the hero's health did not drop (and stay above 0): $end"
grep -q "body plays death" "$work/first.log" && fail "the hero died in the arena"

# The pictures: the gargoyle's blast (red and yellow streak pixels below the
# display's icons) in some picture; the zombie (green, its magenta face)
# upright and facing the way it walks while the hero stands still (from
# frame 300): its face above the middle of its body and on the side towards
# which it moves across the picture.
python3 - "$work/first" $frames <<'PY' || fail "the pictures do not show it"
import struct, sys
prefix, frames = sys.argv[1], [int(f) for f in sys.argv[2:]]
def load(path):
    d = open(path, 'rb').read()
    off = struct.unpack_from('<I', d, 10)[0]
    w, h = struct.unpack_from('<ii', d, 18)
    H = abs(h); stride = (w * 3 + 3) & ~3
    return w, H, [d[off + ((H - 1 - y) if h > 0 else y) * stride:][:3 * w] for y in range(H)]
blast = False
zombie = {}
for frame in frames:
    w, H, rows = load(f'{prefix}-{frame}.bmp')
    red = yellow = 0
    green, face = [], []
    for y in range(60, H):
        row = rows[y]
        for x in range(w):
            b, g, r = row[3 * x], row[3 * x + 1], row[3 * x + 2]
            if r > 200 and g < 100 and b < 80:
                red += 1
            elif r > 200 and g > 140 and b < 100:
                yellow += 1
            # The zombie's olive body (red near its green) and its face (red
            # as strong as blue), not the hero's target marker on a statue
            # (teal green, bluish magenta).
            elif g > r + 8 and g > b + 15 and g >= 20 and 3 * r > 2 * g:
                green.append((x, y))
            elif r > g + 30 and b > g + 30 and r > 50 and r >= b - 4:
                face.append((x, y))
    blast = blast or (red >= 100 and yellow >= 20)
    mean = lambda points, i: sum(p[i] for p in points) / len(points)
    if face:
        # Its body: the green around its face (the marker's fading edge may
        # take a colour like its own further off).
        fx, fy = mean(face, 0), mean(face, 1)
        green = [p for p in green if abs(p[0] - fx) <= 40 and abs(p[1] - fy) <= 60]
    if len(green) >= 30 and len(face) >= 3:
        zombie[frame] = (mean(green, 0), mean(green, 1), mean(face, 0), mean(face, 1))
ok = True
if not blast:
    print('no picture shows the blast'); ok = False
walked = 0
for frame in frames:
    if frame < 300 or frame not in zombie or frame - 10 not in zombie:
        continue
    move = zombie[frame][0] - zombie[frame - 10][0]
    if abs(move) < 3:
        continue
    x, y, fx, fy = zombie[frame]
    walked += 1
    if fy >= y - 3:
        print(f'frame {frame}: the zombie\'s face is not above its body ({fy:.1f} against {y:.1f})'); ok = False
    if (fx - x) * move <= 0:
        print(f'frame {frame}: the zombie walks {move:+.1f} across the picture, its face at {fx - x:+.1f}'); ok = False
if walked < 5:
    print(f'the zombie was seen walking in {walked} pictures only'); ok = False
sys.exit(0 if ok else 1)
PY

if [ "$failures" != 0 ]; then
  tail -40 "$work/first.log"
  exit 1
fi
echo "the statues' arena: $blows blows of the knight, $end; both runs alike"
exit 0
fi

# ----- The play through the arena
play=$keys
episode_part ArenaStatues.bsp
playframes=$(seq 20 20 300)

for kind in CMkKnight CMkGargoyle CMkZombie CMkPoisonFrog CMkGuardian CMkItemHealth; do
  grep -qE "^  $kind: 1$" "$work/first.log" || fail "play: no $kind in the arena"
done
# Each kill goes to the enemy the last shot hit before it: all five, once.
killed=$(grep -E "^GO MkProjectile#[0-9]+ does [0-9.]+ damage to GO [A-Za-z]+#[0-9]+ |^Frame [0-9]+ of play: the hero's kills reach [1-9]" \
  "$work/first.log" | awk '/ damage to GO / { hit = $8; sub(/#.*/, "", hit); next } { print hit }' | sort | tr '\n' ' ')
[ "$killed" = "Frog Gargoyle Guardian Knight Zombie " ] || fail "play: the kills went to: ${killed:-nobody}"
grep -q "^Frame [0-9]* of play: the hero's kills reach 5$" "$work/first.log" || fail "play: the hero's kills do not reach 5"
for sound in IHealthL.wav Knight3.wav Gargoyl3.wav Action.wav; do
  grep -q "^Played sound sample $sound " "$work/first.log" || fail "play: $sound was not played"
done
grep -q "body plays death" "$work/first.log" && fail "play: the hero died in the arena"
# The gate asks for the next sub-level, which loads and plays; the script's
# last key went up before it.
grep -q "^Key script: random draws start over for sub-level SubLevel1_$((load + 1)) (load $((load + 1)))$" "$work/first.log" ||
  fail "play: the next sub-level did not load"
next=$(sed -n "s/^Frame \([0-9]*\) of play: in sub-level SubLevel1_$((load + 1)) at .*/\1/p" "$work/first.log" | head -1)
last=$(awk '$1 == "game" { end = $2 + ($4 == "" ? 1 : $4); if (end > last) last = end } END { print last + 0 }' "$play")
[ -n "$next" ] && [ "$last" -lt "$((next - start + 1))" ] ||
  fail "play: the next sub-level began at frame ${next:-never} of the run, its own ${start:-?}; the keys end at $last"
[ "$(trace first)" = "$(trace second)" ] || fail "play: the runs differ: $(diff <(trace first) <(trace second) | head -5)"
for frame in $playframes; do
  cmp -s "$work/first-$frame.bmp" "$work/second-$frame.bmp" || fail "play: the pictures at frame $frame differ"
done

if [ "$failures" != 0 ]; then
  tail -40 "$work/first.log"
  exit 1
fi
echo "the statues' arena: the play kills $killed, the next sub-level $((next - start + 1)) frames into it; both runs alike"
