#!/usr/bin/env bash
# The hero's plain shot bursting on the crate (tools/demo/CrateShot.keys),
# played twice with a fixed clock step, the first sub-level pointed at
# Levels/CrateStage.bsp: the crate is the hero's target, his one shot hits it
# and bursts, and the pictures taken at the burst show its yellow frames on
# the crate, above the hero's head; in flight it is a round yellow spot,
# without the dark square its picture's corners made when their alpha map
# was lost. Both runs give the same pictures.
#   CrateShotTest.sh KOVO_DEMODATA KOVO DATA_FOLDER KEYS
set -uo pipefail
demodata=$1 kovo=$2 data=$3 keys=$4
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-crate-test

demo_data
# The stage stands in for the first sub-level; the projectile trace names
# what each shot hits.
first_sublevel CrateStage.bsp
# Each run starts from these settings: a run leaves its score in them.
keep_settings
# The shot is fired at frame 40 and bursts at frame 58; a picture before it
# and three during the burst.
frames="50 58 62 66"
# And two of the shot in flight by the hero's head.
flight="52 54"
run() { # NAME: one run from the settings as written; its log NAME.log, pictures NAME-F.bmp
  local shots=() frame
  for frame in $frames $flight; do shots+=(--shot "$frame" "$work/$1-$frame.bmp"); done
  fresh_settings
  demo_play "$1" "$keys" "${shots[@]}"
}
run first
run second

log=$work/first.log
grep -qE "^Frame [0-9]+ of play: the hero's target is Crate#[0-9]+$" "$log" || fail "the crate was never the target"
# The one shot hits the crate, not the stage or the floor, and bursts there:
# the burst's light starts with it (the burst itself is no named object).
grep -qE '^Projectile collides with actor Crate#[0-9]+ of type CMkAnyActor$' "$log" ||
  fail "the shot did not hit the crate: $(grep '^Projectile collides' "$log")"
grep -qE "^The hero's score [0-9]+, 0 kills, 1 shot fired, 1 hit$" "$log" ||
  fail "the end report does not count one shot, one hit: $(grep "^The hero's score " "$log")"
# The first frame of play starts at 1700 ms and each frame adds 20 ms.
burstframe=none
burst=$(sed -n 's/^CreateDynamicLight#[0-9]* (CKovoLight) starts at \([0-9]*\) ms$/\1/p' "$log" | head -1)
start=$(sed -n 's/^Player (CMKPlayer) starts at \([0-9]*\) ms$/\1/p' "$log" | head -1)
if [ -z "$burst" ] || [ -z "$start" ]; then
  fail "no burst light or no player start traced"
else
  burstframe=$(( (burst - start) / 20 + 1 ))
  [ "$burstframe" = 58 ] || fail "the shot burst at frame $burstframe, not 58 (the pictures' frames follow it)"
fi

# Bright yellow pixels, near the burst's frames' own 255 224 32 (what its
# orange-yellow light casts on the crate and the stage stays darker), in the
# region where the crate stands on screen, above the hero's head: x 250-390,
# y 190-320 of the 640 x 480 picture.
yellows() { bmp_count "$1" 250 390 190 320 'r > 220 and g > 190 and b < 100'; } # PICTURE
for frame in $frames; do
  n=$(yellows "$work/first-$frame.bmp")
  if [ "$frame" = 50 ]; then
    # Before the burst nothing yellow stands there: the yellow is the burst's.
    [ "${n:-1}" -lt 20 ] 2>/dev/null || fail "yellow on the crate before the burst: ${n:-none} pixels"
  else
    [ "${n:-0}" -ge 150 ] 2>/dev/null || fail "the picture at frame $frame shows no yellow burst on the crate: ${n:-none} pixels"
  fi
  cmp -s "$work/first-$frame.bmp" "$work/second-$frame.bmp" || fail "the pictures of the two runs differ at frame $frame"
done
[ "$(grep -c '^Projectile collides' "$log")" = 1 ] || fail "not exactly one hit traced"
# In flight the shot is a round yellow spot: the corners of its picture are
# transparent (its alpha map), no dark square about it.
pictures shotcorners $(for frame in $flight; do echo "$work/first-$frame.bmp"; done) >"$work/corners" ||
  fail "cannot read the pictures of the shot in flight"
while read -r picture dark; do
  [ "$dark" = 0 ] || fail "the shot in flight in the picture $picture: $dark dark pixels about it (-1: no shot seen)"
done <"$work/corners"
keep_pictures "$work"/first-*.bmp

if [ "$failures" != 0 ]; then
  tail -40 "$log"
  exit 1
fi
[ -n "${CRATE_PICTURES:-}" ] && cp "$work"/first-*.bmp "$CRATE_PICTURES"/
echo "the shot bursts on the crate at frame $burstframe: yellow on it in the burst's pictures; both runs alike"
