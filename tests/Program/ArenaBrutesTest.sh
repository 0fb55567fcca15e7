#!/usr/bin/env bash
# The walking bosses' arena (Levels/ArenaBrutes.bsp) as the episode plays it
# with its part of the key script, tools/demo/ArenaBrutesPlay.keys: read from
# the episode's two headless runs (kovo_episode_runs). The bone brute, the
# mushroom brute and the witch notice the hero and fire (bones and skulls,
# mushrooms, magic balls), their voices sound; the hero takes the four
# medikits, kills all three without dying (hurt, but alive), walks into the
# exit gate and the next sub-level loads. Both runs give the same fight, the
# same end and the same picture, which shows the mushroom brute standing
# before the fight. The pictures every 10 frames for two seconds after the
# bone brute's fall, while the hero stands by the south wall and the camera
# looks at him from where the walls let it stand, show him.
#   ArenaBrutesTest.sh (EPISODE_SHARED: the episode's runs)
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-brutes-test

episode_part ArenaBrutes.bsp
log=$work/first.log

# The three bosses are in the arena.
for kind in CMkBoneBrutus CMkMushroomBrutus CMkWitch; do
  grep -qE "^  $kind: 1$" "$log" || fail "no $kind in the sub-level"
done

# Each notices the hero and fires its own kind; the bone brute's first salvo
# is bones, a later one skulls.
for shot in "BoneBrutus 'BoneBrute' fires a bone" "BoneBrutus 'BoneBrute' fires a skull" \
            "MushroomBrutus 'MushroomBrute' fires a mushroom" "witch 'Witch' fires a magic ball"; do
  grep -qxF "$shot" "$log" || fail "never: $shot"
done
first_bone=$(grep -m1 "^BoneBrutus 'BoneBrute' fires" "$log")
[ "$first_bone" = "BoneBrutus 'BoneBrute' fires a bone" ] || fail "the bone brute's first shot: $first_bone"
grep -E "^MushroomBrutus 'MushroomBrute' fires " "$log" | grep -vxF "MushroomBrutus 'MushroomBrute' fires a mushroom" >/dev/null &&
  fail "the mushroom brute fired something else"
# Their voices sound: the brutes' growls, the witch's cackle.
grep -qE "^BoneBrutus 'BoneBrute' says Brin00[0-9]+\.wav$" "$log" || fail "the bone brute never growls"
grep -qE "^MushroomBrutus 'MushroomBrute' says Brin00[0-9]+\.wav$" "$log" || fail "the mushroom brute never growls"
grep -qxF "witch 'Witch' says Grizatt1.wav" "$log" || fail "never: witch 'Witch' says Grizatt1.wav"

# Each kill is of the boss the hero aimed at, each a different one, and a
# boss fires no more once down: all three die in the arena.
killed=$(awk '
  /^Frame [0-9]+ of play: in sub-level / { if (++level > 1) exit }
  /^Frame [0-9]+ of play: the hero.s target is / { target = $NF; sub(/#[0-9]+$/, "", target) }
  /^Frame [0-9]+ of play: the hero.s kills reach [1-9]/ { print target; dead[target] = 1 }
  /^[A-Za-z]+ .[A-Za-z]+. fires / { name = $2; gsub(/\047/, "", name); if (name in dead) print "after:" name }
' "$log")
[ "$(echo "$killed" | grep -v '^after:' | sort | tr '\n' ' ')" = "BoneBrute MushroomBrute Witch " ] ||
  fail "the kills are not the three bosses: $(echo "$killed" | tr '\n' ' ')"
echo "$killed" | grep -c '^after:' >/dev/null && fail "a boss fired after its death: $(echo "$killed" | grep '^after:' | head -1)"
grep -qE "^Frame [0-9]+ of play: the hero's kills reach 3$" "$log" || fail "the hero's kills never reach 3"

# The hero takes the four medikits, is hit but never dies, and leaves hurt.
end=$(grep "^Sub-level $sublevel ends " "$log")
grep -qE "^Sub-level $sublevel ends after .*, 4 items taken, " <<<"$end" || fail "not every medikit taken: $end"
grep -q "the player's body plays death" "$log" && fail "the hero died"
grep -q "the player's body plays hit" "$log" || fail "the hero was never hit"
read -r health most <<<"$(sed -n 's/.* ends with the hero.s health \([0-9-]*\) of \([0-9]*\),.*/\1 \2/p' <<<"$end")"
[ -n "$health" ] && [ "$health" -gt 0 ] && [ "$health" -lt "$most" ] 2>/dev/null || fail "the hero's health as it leaves: $end"

# The exit gate, after the fight, asks for the next sub-level: the results
# page, then the loading of the next sub-level and play in it.
kill3=$(grep -n "the hero's kills reach 3$" "$log" | head -1 | cut -d: -f1)
next=$(grep -n "^Frame [0-9]* of play: in sub-level SubLevel1_$((load + 1)) " "$log" | head -1 | cut -d: -f1)
[ -n "$next" ] || fail "the next sub-level never plays"
[ -n "$kill3" ] && [ -n "$next" ] && [ "$kill3" -lt "$next" ] || fail "the sub-level was left before the fight's end"
grep -q "^Key script: sub-level load $((load + 1)) (SubLevel1_$((load + 1)))" "$log" || fail "the next sub-level never loads"
grep -q "^Key script: results page $load begins " "$log" || fail "no results page before the next sub-level"

# The fight, the end and the picture, alike in both runs.
trace() { grep -E "^(BoneBrutus|MushroomBrutus|witch) '|^Frame [0-9]+ of play: the (hero|player)|^Sub-level $sublevel ends " "$work/$1.log"; }
[ -n "$(trace first)" ] || fail "nothing traced"
[ "$(trace first)" = "$(trace second)" ] || fail "the runs differ: $(diff <(trace first) <(trace second) | head -5)"
cmp -s "$work/first-150.bmp" "$work/second-150.bmp" || fail "the pictures of the two runs differ"

# The picture at frame 150 shows the mushroom brute's brown (red well above
# green above blue, green low) below the display's icons: at least 1000
# pixels, standing, so clearly taller than a dot where the most of it is.
brute=$(python3 - "$work/first-150.bmp" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
off = struct.unpack_from('<I', d, 10)[0]
w, h = struct.unpack_from('<ii', d, 18)
stride = (w * 3 + 3) & ~3
rows, n = {}, 0
for y in range(60, abs(h)):
    row = off + (abs(h) - 1 - y if h > 0 else y) * stride
    for x in range(w):
        b, g, r = d[row + 3 * x:row + 3 * x + 3]
        if r > g + 40 and g > b + 12 and g < 100:
            n += 1
            rows[y] = rows.get(y, 0) + 1
print(n, sum(1 for v in rows.values() if v >= 3))
PY
)
read -r brown tall <<<"${brute:-0 0}"
[ "${brown:-0}" -ge 1000 ] 2>/dev/null || fail "the picture shows no mushroom brute: ${brown:-none} pixels"
[ "${tall:-0}" -ge 30 ] 2>/dev/null || fail "the mushroom brute does not stand: ${tall:-?} rows"

# The bone brute, the hero's target, falls just before the pictures from
# frame 670 on (frames counted from the arena's load): the camera follows
# him again, from above by the wall, and keeps him in the picture.
fall=$(awk -v start="$start" '/^Frame [0-9]+ of play: the hero.s kills reach 2$/ { print $2 - start + 1; exit }' "$log")
[ -n "$fall" ] && [ "$fall" -ge 640 ] && [ "$fall" -lt 670 ] 2>/dev/null ||
  fail "the bone brute does not fall just before frame 670 of the arena: ${fall:-never}"
standing=$(for frame in $(seq 670 10 760); do echo "$work/first-$frame.bmp"; done)
hero_shown $standing
keep_pictures $standing

if [ "$failures" != 0 ]; then
  tail -40 "$log"
  exit 1
fi
echo "the arena: $end; $(grep -c " fires " "$log") boss shots, three bosses down; both runs alike"
