#!/usr/bin/env bash
# The spiders' and the skeleton's arena (Levels/ArenaSpiders.bsp) as the
# episode plays it with its part of the key script,
# tools/demo/ArenaSpidersPlay.keys: read from the episode's two headless runs
# (kovo_episode_runs), in which the kinds trace their states. The hero takes
# the medikit, the green spider drops on its thread before him, he shoots
# the three spiders and the skeleton (which rises and throws) without taking
# a hurt, and walks into the gate: the results page and the next sub-level
# follow. The two runs tell the same and show the same pictures. One run of
# its own brings the hero in worn and with a score, the arena the first
# sub-level: its play goes as the episode's, whose arena is a later
# sub-level (its random draws started over). The picture at frame 120 shows
# the thread; those every 10 frames from 110 to 390, while the camera looks
# up at the hero's targets on the ceiling and on their threads, show him.
#   ArenaSpidersTest.sh KOVO_DEMODATA KOVO DATA_FOLDER PLAY_KEYS (EPISODE_SHARED: the episode's runs)
set -uo pipefail
demodata=$1 kovo=$2 data=$3 play=$4
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-arena-spiders

episode_part ArenaSpiders.bsp
# The worn hero's run in a data folder of its own.
worn=$work/worn
demo_tree "$worn"
[ -f "$worn/Levels/ArenaSpiders.bsp" ] || { echo "FAIL: no arena written"; exit 1; }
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
# The arena as the first sub-level, the kinds telling what they do; the
# hero brings health 3 of 12 and a score of 500 in. The play as it stands,
# then a few frames into the next sub-level to quit.
python3 "$work/setkey.py" "$worn/Settings/GAME.INI" SubLevel1_1 LevelFileName ArenaSpiders.bsp \
  "$worn/DAREVED.INI" Application TraceEnemyStates 1 "$worn/Settings/Player1.ini" Player MaxHealth 12.000000 \
  "$worn/Settings/Player1.ini" Player Health 3.000000 "$worn/Settings/Player1.ini" Player Score 500 ||
  { echo "FAIL: cannot set the worn hero's run up"; exit 1; }
{ cat "$play"; echo 'game 700 F12'; } >"$work/play.keys"
"$kovo" --data "$worn" --keys "$work/play.keys" --step 20 -game >"$work/worn.out" 2>&1
status=$?
tr -d '\r' <"$worn/KovoDebug0$(tr -d '\r' <"$worn/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p').log" >"$work/worn.log"
[ "$status" = 0 ] || fail "worn: kovo exited $status"
grep -qiE 'caught|Assertion fails' "$work/worn.log" && fail "worn: an exception or assertion"
grep -q 'runtime error' "$work/worn.out" && fail "worn: $(grep -m1 'runtime error' "$work/worn.out")"
grep -q "Can't call script event" "$work/worn.log" && fail "worn: $(grep -m1 "Can't call script event" "$work/worn.log")"

log=$work/first.log
# The arena's part of a log: up to the next sub-level's first frame.
arena() { awk '{ print } /^Frame [0-9]+ of play: in sub-level / && n++ { exit }' "$work/$1.log"; }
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
grep -qE "^Sub-level $sublevel ends after .*, 1 item taken, " "$log" ||
  fail "the medikit was not taken: $(grep "^Sub-level $sublevel ends after " "$log")"
hurt=$(arena first | grep -E "the player's body plays (hit|death|re-spawn)$")
[ -z "$hurt" ] || fail "the hero was hurt: $(echo "$hurt" | head -1)"

# The kinds on their way: the green spider drops; the skeleton rests,
# rises and throws.
grep -qx 'GreenSpider drops on its thread from 139.9' "$log" || fail "the green spider did not drop"
for state in 'Skeleton rests' 'Skeleton has risen and fights' 'Skeleton threw a salvo of [1-3]'; do
  grep -qx "$state" "$log" || fail "the skeleton never: $state"
done

# The gate: the results page, then the next sub-level loads and plays.
grep -q "^Key script: results page $load begins " "$log" || fail "no results page after the gate"
grep -q "^Key script: sub-level load $((load + 1)) " "$log" || fail "the next sub-level was not loaded"
grep -q "^Frame [0-9]* of play: in sub-level SubLevel1_$((load + 1)) " "$log" || fail "no play in the next sub-level"
arena worn | grep -q "^Key script: results page 1 begins " || fail "worn: no results page after the gate"

# The runs alike: the kinds' states, the hero's way, targets and kills; the
# pictures of the first two.
trace() { arena "$1" | grep -E "^(GreenSpider|YellowSpider|RedSpider|Skeleton) |^Skeleton rests$|^Frame [0-9]+ of play: (the player is at|the hero's|cursor actor)"; }
[ -n "$(trace first)" ] || fail "nothing traced"
[ "$(trace first)" = "$(trace second)" ] || fail "the runs differ: $(diff <(trace first) <(trace second) | head -5)"
# The worn hero's play as the first sub-level: the hero's targets and
# kills, the kinds' states, at the same frames of the arena's play.
moves() { grep -E "^Frame [0-9]+ of play: the hero's (target|kills reach [1-9])|^(GreenSpider|YellowSpider|RedSpider|Skeleton) " |
  awk -v at="$1" '$1 == "Frame" { $2 -= at } { sub(/#[0-9]+$/, ""); print }'; }
[ -n "$(arena worn | moves 0)" ] && [ "$(arena first | moves "$((start - 1))")" = "$(arena worn | moves 0)" ] ||
  fail "the worn hero's play differs: $(diff <(arena first | moves "$((start - 1))") <(arena worn | moves 0) | head -5)"
for frame in 120 500; do
  cmp -s "$work/first-$frame.bmp" "$work/second-$frame.bmp" || fail "the pictures of the two runs differ: $frame"
done

# The picture at frame 120: the green spider half-way down, its thread a
# column of unlit dark grey (10 10 10) pixels.
thread=$(bmp_count "$work/first-120.bmp" 0 640 0 480 'r == g == b and 0 < r < 30')
[ "${thread:-0}" -ge 100 ] 2>/dev/null || fail "the picture shows no thread: ${thread:-none} pixels"
# The hero stays in the picture while he aims at the spiders: the camera
# that keeps his target in view looks up at them, under the hall's low
# ceiling not so steeply that he leaves the bottom edge.
aiming=$(for frame in $(seq 110 10 390); do echo "$work/first-$frame.bmp"; done)
hero_shown $aiming
keep_pictures $aiming

if [ "$failures" != 0 ]; then
  tail -40 "$log"
  exit 1
fi
echo "the arena: $killed; $(grep -c '^Skeleton threw' "$log") salvos; no hurt; the next sub-level follows; runs alike, also with a worn hero"
