#!/usr/bin/env bash
# The demo's episode end to end: kovo plays tools/demo/Episode.keys (each
# sub-level's play script in turn, Fire on each results page) with a fixed
# clock step from the intro through every sub-level of the level structure,
# its loading page and its results page, to the last results page, after
# which the game ends by itself.
#   EpisodeTest.sh KOVO_DEMODATA KOVO DATA_FOLDER KEYS [XWD KOVO_WINDOW_CHECK]
# Every run traces damage, sounds, shots and the enemies' states, and takes
# the same pictures: of each sub-level a frame of play, its results page and
# its loading page, and the pictures of sub-levels' play that those
# sub-levels' own tests read. EPISODE_MODE=play plays it twice headless at
# once and keeps both runs in EPISODE_SHARED for the tests that read them;
# it fails only when a run does not end in order. With EPISODE_XVFB
# (tools/with-xvfb.sh), XWD and KOVO_WINDOW_CHECK it plays a third run at the
# same time in a real window on a virtual X display, captured with xwd
# during play, and keeps it too. EPISODE_MODE=check checks the kept runs:
# the first run's play (each sub-level played, its enemies killed and its
# items taken, the end report, the level entities' classes made, the run's
# end by itself), the second ends alike with the same pictures, and the
# pictures' chosen pixels. Without EPISODE_SHARED the test plays and checks
# in a folder of its own. EPISODE_MODE=window checks the kept run in a
# window: it must give the same end report and the same pictures byte for
# byte, and its capture shows a frame of play (skipped without that run).
set -uo pipefail
demodata=$1 kovo=$2 data=$3 keys=$4 xwd=${5:-} check=${6:-}
mode=${EPISODE_MODE:-play} shared=${EPISODE_SHARED:-}
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
if [ "$mode" = play ]; then
  if [ -n "$shared" ]; then
    rm -rf "$shared" && mkdir -p "$shared"
    work=$shared
  else
    work=$(mktemp -d "${TMPDIR:-/tmp}/kovo-episode-test.XXXXXX")
    trap 'rm -rf "$work"' EXIT
  fi
elif [ "$mode" = window-run ]; then
  work=$shared
else
  [ -s "$shared/second.log" ] || { echo "FAIL: the headless runs are missing in '$shared'"; exit 1; }
  work=$shared
fi
# The sub-levels in their order and the colour of each one's loading page
# picture (ImageLvlN), as kovo_demodata writes them.
sublevels=(SubLevel1_1 SubLevel1_2 SubLevel1_3 SubLevel1_4 SubLevel1_5 SubLevel1_6 SubLevel1_7 SubLevel1_8)
pictures=("" "0 128 128" "128 96 64" "96 64 128" "64 128 96" "128 64 96" "96 128 64" "64 96 128")
# Every class of entity a level makes an object of, with the class of the
# object it makes, as the census of a sub-level's first frame names it. Each
# must be made in some sub-level of the episode.
made=(
  World:CKovoWorld DynamicLightEntity:CKovoLight EffectCoronaEntity:CKovoEffectCorona
  EffectSound:CKovoEffectSound EffectMusic:CKovoEffectMusic EffectWeatherEntity:CKovoEffectWeather
  EffectDecalEntity:CKovoDecal EffectBoltEntity:CKovoEffectBolt EffectFogEntity:CKovoEffectFog
  EffectLiquid:CKovoEffectLiquid TextureBitmapScroller:CKovoTextureBitmapScrollAnimator
  TextureTextScroller:CKovoTextureTextScrollAnimator KovoTimer:CKovoCommandTimer
  EffectDripOoze:CKovoEffectDripOoze EffectSparkEntity:CKovoEffectSpark EffectPlanetoid:CKovoEffectPlanetoid
  DoorModel:CKovoDoorModel ElevatorModel:CKovoElevatorModel ButtonModel:CMkButtonModel
  Trigger:CKovoTriggerModel ModelController:CKovoModelController KovoAnyActor:CMkAnyActor
  EffectBeamEntity:CKovoEffectBeam ItemCoin:CMkItemCoin ItemHealth:CMkItemHealth ItemHart:CMkItemHart
  ItemLife:CMkItemLife ItemMirror:CMkItemMirror ItemPotion:CMkItemPotion CameraTrigger:CMkCameraTriggerModel
  EffectSpoutEntity:CMkParticleSystem Fairy:CMkFairy FlashEffect:CMkFlashEffect TeleporterFX:CMkTeleporterFX
  SavePoint:CMkSavePoint StandingEnemy:CMkPlant MovingEnemy:CMkZombie
)
# The end report the episode's play reaches: the lives, health and score
# (the kills, items and money bags are checked against what the sub-levels
# hold).
expected_lives=${EPISODE_LIVES:-} expected_health=${EPISODE_HEALTH:-} expected_score=${EPISODE_SCORE:-}
# Pictures of sub-levels' play that their own tests read, taken in every
# run: "LEVEL FRAME..." (frames counted from the load of the sub-level that
# plays Levels/LEVEL, as its play script counts them), each named
# LEVEL-FRAME (without .bsp).
level_shots=(
  "Demo.bsp 40 100 110 $(seq -s ' ' 120 130) $(seq -s ' ' 139 159) $(seq -s ' ' 160 10 470) $(seq -s ' ' 161 165) 960 1000 1040 1080"
  "ArenaStatues.bsp $(seq -s ' ' 20 20 300)"
  "ArenaSpiders.bsp $(seq -s ' ' 110 10 390) 500"
  "ArenaGhosts.bsp 200"
  "ArenaBrutes.bsp 150 $(seq -s ' ' 670 10 760)"
  "ArenaDungeon.bsp 200"
)

# What must come out the same in every run.
report() {
  grep -E "^Frame [0-9]+ of play: in sub-level |^Sub-level .* ends after |^Key script: (results page|sub-level load) |\
^The game ends after |^The player ends at |^The hero's score |^The run ends with " "$work/$1.log"
}

if [ "$mode" = play ]; then
  # The data the runs copy, with the traces the sub-levels' tests read
  # (damage, sounds, every shot, the enemies' states); the level structure
  # as it starts.
  demo_tree "$work/data"
  sed -i -e 's/^\[Debug\]\r\?$/&\nDebugDamage=1\nDebugSound=1\nDebugProjectile=1/' \
    -e 's/^\[Application\]\r\?$/&\nTraceEnemyStates=1/' "$work/data/DAREVED.INI"
  rm -rf "$work/settings.start" && cp -R "$work/data/Settings" "$work/settings.start"
  # The episode's key scripts beside each other, and a last resort: should
  # the game not end by itself, F12 quits long after the episode's last frame.
  mkdir -p "$work/keys"
  cp "$(dirname "$keys")"/*.keys "$work/keys/"
  printf '\n# The test'"'"'s last resort.\ngame 12000 F12\n' >>"$work/keys/$(basename "$keys")"
fi

run() { # NAME [x11]: one run of the episode with the shots in $work/shots, in a copy of the data of its own;
        # NAME.log, NAME.errors, NAME.out, NAME-*.bmp and the settings it ends with, NAME.settings
  local name=$1 video=${2:-offscreen} dir=$work/$1.data args=() kind at file number
  while read -r kind at file; do
    case $kind in
      pass) args+=(--shot-pass "$at" "$work/$name-$file.bmp") ;;
      load) args+=(--shot-load "$at" "$work/$name-$file.bmp") ;;
      *) args+=(--shot "$at" "$work/$name-$file.bmp") ;;
    esac
  done <"$work/shots"
  rm -rf "$dir" && cp -R "$work/data" "$dir"
  if [ "$video" = x11 ]; then
    SDL_VIDEODRIVER=x11 "$kovo" --data "$dir" --keys "$work/keys/$(basename "$keys")" --step 20 "${args[@]}" -game \
      >"$work/$name.out" 2>&1 &
    local pid=$!
    # Captured once the last sub-level's picture of play is taken (waited
    # for as long as the run goes on, up to the test's own time).
    for _ in $(seq 1 16000); do
      [ -s "$work/$name-${sublevels[-1]}-play.bmp" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    "$xwd" -silent -name Mirkel -out "$work/window.xwd" || fail "$name: xwd could not capture the window 'Mirkel'"
    wait "$pid"
  else
    "$kovo" --data "$dir" --keys "$work/keys/$(basename "$keys")" --step 20 "${args[@]}" -game >"$work/$name.out" 2>&1
  fi
  local status=$?
  echo "$status" >"$work/$name.status"
  number=$(tr -d '\r' <"$dir/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p')
  tr -d '\r' <"$dir/KovoDebug0$number.log" >"$work/$name.log"
  tr -d '\r' <"$dir/KovoError0$number.log" >"$work/$name.errors"
  rm -rf "$work/$name.settings" && cp -R "$dir/Settings" "$work/$name.settings"
  [ "$status" = 0 ] || fail "$name: kovo exited $status"
  grep -q '^End run ' "$work/$name.log" || fail "$name: the run did not end in order"
}

checked() { # NAME: the run NAME ended by itself, with no exception, with its pictures
  local kind at file
  grep -iE 'caught|Assertion fails' "$work/$1.log" | grep -qv 'Caught CKovoQuitException' &&
    fail "$1: an exception or assertion: $(grep -iE 'caught|Assertion fails' "$work/$1.log" | head -1)"
  grep -q '^Key script: F12 down' "$work/$1.log" && fail "$1: the game did not end by itself; the last resort quit"
  while read -r kind at file; do
    [ -s "$work/$1-$file.bmp" ] || fail "$1: no picture $file ($kind $at)"
  done <"$work/shots"
}

# A value of a section of the level structure.
ini() { sed -n "/^\[$1\]/,/^\[/p" "$work/settings.start/GAME.INI" | tr -d '\r' | sed -n "s/^$2=//p" | head -1; }

if [ "$mode" = window-run ]; then
  run window x11
  exit "$failures"
fi

if [ "$mode" = window ]; then
  if [ ! -f "$work/window.play.out" ]; then
    echo "SKIPPED: no run in a window (Xvfb or xwd was not found when the build was configured)"
    exit 77
  fi
  grep '^FAIL: ' "$work/window.play.out" && failures=$((failures + 1))
  [ -s "$work/window.log" ] || { echo "FAIL: the run in a window left no log"; tail -20 "$work/window.play.out"; exit 1; }
  checked window
  [ "$(report second)" = "$(report window)" ] ||
    fail "the window's run ends apart: $(diff <(report second) <(report window) | head -5)"
  while read -r kind at file; do
    cmp -s "$work/second-$file.bmp" "$work/window-$file.bmp" || fail "the pictures $file ($kind $at) differ in the window"
  done <"$work/shots"
  if [ -s "$work/window.xwd" ]; then
    "$check" "$work/window.xwd" 640 480 || fail "the window capture shows no frame of play"
  fi
  [ "$failures" = 0 ] || { tail -30 "$work/window.log"; exit 1; }
  echo "the episode in a window: the same end and pictures as headless"
  exit 0
fi

if [ "$mode" = play ]; then
  # The pictures: "KIND WHEN NAME" a line. Of each sub-level a frame of play
  # 30 frames after its first, its results page with its bonus before Fire,
  # its loading page as its load begins; the sub-levels' own.
  rm -f "$work/shots"
  for k in "${!sublevels[@]}"; do
    s=${sublevels[$k]}
    echo "frame $((k + 1)):31 $s-play" >>"$work/shots"
    echo "pass $((k + 1)):70 $s-results" >>"$work/shots"
    [ "$k" -gt 0 ] && echo "load $((k + 1)) $s-loading" >>"$work/shots"
    for row in "${level_shots[@]}"; do
      read -r level frames <<<"$row"
      [ "$(ini "$s" LevelFileName)" = "$level" ] || continue
      for frame in $frames; do echo "frame $((k + 1)):$frame ${level%.bsp}-$frame" >>"$work/shots"; done
    done
  done
  run first &
  run second &
  if [ -n "${EPISODE_XVFB:-}" ] && [ -n "$check" ]; then
    EPISODE_MODE=window-run ASAN_OPTIONS=detect_leaks=0 bash "$EPISODE_XVFB" \
      bash "$0" "$demodata" "$kovo" "$data" "$keys" "$xwd" "$check" >"$work/window.play.out" 2>&1 &
  fi
  wait
  # The runs' data go; logs, pictures and settings stay.
  rm -rf "$work/data" "$work"/*.data
  for name in first second; do
    [ "$(cat "$work/$name.status")" = 0 ] || fail "$name: kovo exited $(cat "$work/$name.status")"
    grep -q '^End run ' "$work/$name.log" || fail "$name: the run did not end in order: $(tail -3 "$work/$name.out")"
  done
  [ "$failures" = 0 ] || exit 1
  echo "the episode played twice: $(grep '^The run ends with ' "$work/first.log")"
  [ -n "$shared" ] && exit 0
fi

# ----- The first run: the play, checked.
checked first
grep -q "Can't find script file" "$work/first.errors" && fail "a sub-level without its level script: $(grep "Can't find script file" "$work/first.errors" | head -1)"
grep -q 'invalid eventname' "$work/first.errors" && fail "an event no level script answers: $(grep 'invalid eventname' "$work/first.errors" | head -1)"
# Every particle an actor throws was preloaded with its sub-level (the
# gargoyle's stone chips in the statues' arena among them).
grep -q "wasn't preloaded" "$work/first.errors" && fail "a particle not preloaded: $(grep "wasn't preloaded" "$work/first.errors" | head -1)"
# The census of each sub-level's first frame: "K CLASS COUNT" a line.
awk '/^Frame [0-9]+ of play: in sub-level / { sub(/.*in sub-level /, ""); sub(/ at clock.*/, ""); s = $0; c = 0; next }
     /^The sub-level holds [0-9]+ game objects?$/ { if (!(s in seen)) { c = 1; seen[s] = 1 } else c = 0; next }
     c && /^  C[A-Za-z0-9_]*: [0-9]+$/ { sub(/^  /, ""); sub(/:/, ""); print s, $1, $2; next }
     { c = 0 }' "$work/first.log" >"$work/census"
kills_all=0 items_all=0 bags_all=0
for k in "${!sublevels[@]}"; do
  s=${sublevels[$k]}
  start=$(sed -n "s/^Frame \([0-9]*\) of play: in sub-level $s at clock speed .*/\1/p" "$work/first.log" | head -1)
  if [ -z "$start" ]; then
    fail "no play in $s ($(ini "$s" LevelFileName))"
    continue
  fi
  end=$(grep -E "^Sub-level $s ends after [0-9]+ frames? of play: [0-9]+ kills?, [0-9]+ items? taken, [0-9]+ money bags?$" \
    "$work/first.log" | head -1)
  read -r frames kills items bags <<<"$(echo "$end" |
    sed -n 's/.* ends after \([0-9]*\) frames* of play: \([0-9]*\) kills*, \([0-9]*\) items* taken, \([0-9]*\) money bags*$/\1 \2 \3 \4/p')"
  enemies=$(ini "$s" NrEnemies)
  held=$(awk -v s="$s" '$1 == s && $2 ~ /^CMkItem/ { n += $3 } END { print n + 0 }' "$work/census")
  [ -n "$end" ] || fail "$s did not end"
  [ "${kills:-}" = "${enemies:-x}" ] || fail "$s: ${kills:-no} kills of its ${enemies:-?} enemies: $end"
  [ "${items:-}" = "$held" ] || fail "$s: ${items:-no} items taken of its $held: $end"
  [ "${bags:-}" = "$(ini "$s" NrMoneyBags)" ] || fail "$s: ${bags:-no} money bags of its $(ini "$s" NrMoneyBags): $end"
  kills_all=$((kills_all + ${enemies:-0})) items_all=$((items_all + held)) bags_all=$((bags_all + $(ini "$s" NrMoneyBags)))
  # Its results page; Fire went on from it.
  grep -q "^Key script: results page $((k + 1)) begins " "$work/first.log" || fail "no results page after $s"
  grep -q "^Key script: Control down (results pass 80 of page $((k + 1)))$" "$work/first.log" ||
    fail "no Fire on the results page of $s"
done
# The game ended after the last sub-level's results page, in order.
grep -qE "^Key script: results page ${#sublevels[@]} begins " "$work/first.log" || fail "no last results page"
grep -q "^Key script: results page $(( ${#sublevels[@]} + 1 )) begins " "$work/first.log" && fail "more results pages than sub-levels"
# The classes of the level entities, each made in some sub-level.
for pair in "${made[@]}"; do
  entity=${pair%%:*} class=${pair#*:}
  grep -qE "^[^ ]+ $class [1-9]" "$work/census" || fail "no $class made of a level's $entity in any sub-level"
done
# The end report: every enemy killed, every item and money bag taken.
final=$(grep '^The run ends with ' "$work/first.log")
read -r lives health kills items bags score <<<"$(echo "$final" |
  sed -n 's/^The run ends with \([0-9]*\) li[fv]es*, health \([-0-9]*\), \([0-9]*\) kills*, \([0-9]*\) items* taken, \([0-9]*\) money bags*, score \([0-9]*\)$/\1 \2 \3 \4 \5 \6/p')"
[ -n "$final" ] || fail "no end report"
[ "${kills:-}" = "$kills_all" ] || fail "the run's kills are not the $kills_all enemies: $final"
[ "${items:-}" = "$items_all" ] || fail "the run's items are not the $items_all held: $final"
[ "${bags:-}" = "$bags_all" ] || fail "the run's money bags are not the $bags_all held: $final"
awk -v l="${lives:-0}" -v h="${health:-0}" 'BEGIN { exit !(l >= 1 && h > 0) }' || fail "the hero does not end alive: $final"
[ -z "$expected_lives" ] || [ "${lives:-}" = "$expected_lives" ] || fail "the hero ends with ${lives:-} lives, not $expected_lives"
[ -z "$expected_health" ] || [ "${health:-}" = "$expected_health" ] || fail "the hero ends with health ${health:-}, not $expected_health"
[ -z "$expected_score" ] || [ "${score:-}" = "$expected_score" ] || fail "the hero ends with score ${score:-}, not $expected_score"
# One score: the results pages' totals never fall, and the last page's is
# the end line's.
totals=$(sed -n 's/^The results page shows a total of \([0-9]*\) before and \([0-9]*\) after .*/\1 \2/p' "$work/first.log" | tr '\n' ' ')
echo "$totals" | awk '{ for (i = 2; i <= NF; i++) if ($i < $(i - 1)) exit 1 }' || fail "a results page's total falls: $totals"
last=$(echo "$totals" | awk '{ print $NF }')
[ -n "$last" ] && [ "$last" = "${score:-x}" ] || fail "the last results page's total is not the end line's score ${score:-}: $totals"

# ----- The second run: alike, with the pictures.
checked second
[ "$(report first)" = "$(report second)" ] || fail "the runs end apart: $(diff <(report first) <(report second) | head -5)"
for k in "${!sublevels[@]}"; do
  s=${sublevels[$k]}
  play=$work/second-$s-play.bmp
  if [ -s "$play" ]; then
    # Play: no page on screen, the heads-up display's lives icon.
    [ "$(count_row "$play" 17 logo 160 480)" -lt 100 ] || fail "$s: a page is shown in play"
    [ "$(count_row "$play" 15 green 10 30)" -gt 10 ] || fail "$s: no heads-up display in play"
  fi
  results=$work/second-$s-results.bmp
  if [ -s "$results" ]; then
    wrong=$(banner "$results"); [ -z "$wrong" ] || fail "$s: the results page's logo: $wrong"
    for icon in "122:128 64 255:potion" "158:255 208 32:money bag" "194:64 255 64:enemy" "230:255 64 160:secret"; do
      IFS=: read -r y colour row <<<"$icon"
      [ "$(pixel "$results" 92 "$y")" = "$colour" ] || fail "$s: the results table has no $row icon"
    done
    [ "$(count_row "$results" 127 white 110 560)" -gt 20 ] || fail "$s: the results table shows no figures"
  fi
  loading=$work/second-$s-loading.bmp
  if [ "$k" -gt 0 ] && [ -s "$loading" ]; then
    wrong=$(banner "$loading"); [ -z "$wrong" ] || fail "$s: the loading page's logo: $wrong"
    [ "$(pixel "$loading" 320 200)" = "${pictures[$k]}" ] ||
      fail "$s: the loading page shows $(pixel "$loading" 320 200), not its picture ${pictures[$k]}"
  fi
done
# Two sub-levels in a row do not look alike.
previous=
for s in "${sublevels[@]}"; do
  [ -s "$work/second-$s-play.bmp" ] || continue
  [ -n "$previous" ] && cmp -s "$previous" "$work/second-$s-play.bmp" && fail "$s looks as the sub-level before it"
  previous=$work/second-$s-play.bmp
done

# Both runs took the same pictures; each sub-level's picture of play is
# its 30th frame after its first, as the frames its script counts.
while read -r kind at file; do
  cmp -s "$work/first-$file.bmp" "$work/second-$file.bmp" || fail "the pictures $file ($kind $at) of the runs differ"
done <"$work/shots"
for s in "${sublevels[@]}"; do
  start=$(sed -n "s/^Frame \([0-9]*\) of play: in sub-level $s at clock speed .*/\1/p" "$work/first.log" | head -1)
  [ -z "$start" ] || grep -q "^Shot after frame $((start + 30)): " "$work/first.log" ||
    fail "$s: its picture of play is not the run's frame $((start + 30))"
done

if [ "$failures" != 0 ]; then
  tail -20 "$work/first.out"
  grep -E '^Sub-level |^Key script: (results|sub-level load)|^The run ends' "$work/first.log" | tail -30
  exit 1
fi
echo "the episode: $final; both runs alike"
