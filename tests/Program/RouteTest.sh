#!/usr/bin/env bash
# The demo route end to end: kovo plays tools/demo/DemoRoute.keys on the demo
# data with a fixed clock step, twice; both runs must end in the same player
# position and counts and show the same pictures byte for byte; the end state,
# the level's objects and chosen pixels of frames at fixed times are checked.
# The route ends in the trigger RouteEnd: the results page, Fire, the loading
# page, then play in the next sub-level, SubLevel1_2, where the run ends.
# With WINDOW_CHECK the second run plays in a real window (on the virtual X
# display this runs under), which must show the same pictures, and an xwd
# capture of the window during play is checked.
#   RouteTest.sh KOVO_DEMODATA KOVO DATA_FOLDER KEYS [XWD KOVO_WINDOW_CHECK]
# The first run is shared by the tests that compare with it: ROUTE_MODE=first
# plays and checks it into the folder ROUTE_SHARED, ROUTE_MODE=second plays
# only the second run and compares it with the one there; without ROUTE_MODE
# both runs are played here.
set -uo pipefail
demodata=$1 kovo=$2 data=$3 keys=$4 xwd=${5:-} check=${6:-}
mode=${ROUTE_MODE:-both} shared=${ROUTE_SHARED:-}
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
if [ "$mode" = first ]; then
  rm -rf "$shared"
  mkdir -p "$shared"
  work=$shared
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/kovo-route-test.XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
if [ "$mode" = second ] && [ ! -s "$shared/first.log" ]; then
  echo "FAIL: the first run is missing in '$shared'"
  exit 1
fi

demo_data
# Frames of play after which a picture is kept: in the west hall, in the
# east hall, on the ledge, in the cut scene, the last on the ledge, in
# SubLevel1_2. Passes of message processing at which one is kept (no frames
# of play go by on the pages): the results page with its bonus, just before
# the key script's Fire (pass 920), and the loading page of SubLevel1_2.
shots=(50 150 650 730 799 845 12 28)
passes=(918 956)
# The demo data's settings as written: each run starts from them (a run
# saves the profile, with the sub-level it reached).
keep_settings

run() { # NAME [VIDEO]: one run of the route; pictures NAME-FRAME.bmp, log NAME.log
  local name=$1 video=${2:-offscreen} args=()
  for frame in "${shots[@]}"; do args+=(--shot "$frame" "$work/$name-$frame.bmp"); done
  for pass in "${passes[@]}"; do args+=(--shot-pass "$pass" "$work/$name-pass$pass.bmp"); done
  fresh_settings
  if [ "$video" = x11 ]; then
    SDL_VIDEODRIVER=x11 "$kovo" --data "$work" --keys "$keys" --step 20 "${args[@]}" -game >"$work/$name.out" 2>&1 &
    local pid=$!
    # Captured while the player stands at the end of the route (waited for
    # as long as the run goes on, up to the test's own time: a loaded
    # machine plays slowly).
    local number=$(( $(tr -d '\r' <"$work/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p') % 5 + 1 ))
    for _ in $(seq 1 5500); do
      grep -q "Shot after frame ${shots[2]}" "$work/KovoDebug0$number.log" 2>/dev/null && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    "$xwd" -silent -name Mirkel -out "$work/window.xwd" || fail "$name: xwd could not capture the window 'Mirkel'"
    wait "$pid"
  else
    SDL_VIDEODRIVER=offscreen "$kovo" --data "$work" --keys "$keys" --step 20 "${args[@]}" -game >"$work/$name.out" 2>&1
  fi
  local status=$?
  logof >"$work/$name.log"
  cp "$work/Settings/Player1.ini" "$work/$name-Player1.ini"
  [ "$status" = 0 ] || fail "$name: kovo exited $status"
  grep -q '^End run ' "$work/$name.log" || fail "$name: the run did not end in order"
  grep -qiE 'caught|Assertion fails' "$work/$name.log" && fail "$name: an exception or assertion"
  for frame in "${shots[@]}"; do
    [ -s "$work/$name-$frame.bmp" ] || fail "$name: no picture after frame $frame"
  done
  for pass in "${passes[@]}"; do
    [ -s "$work/$name-pass$pass.bmp" ] || fail "$name: no picture at pass $pass"
  done
}

if [ "$mode" = second ]; then
  cp "$shared"/first.log "$shared"/first.out "$shared"/first-*.bmp "$shared"/first-Player1.ini "$work/"
else
  run first
fi
if [ "$mode" != first ]; then
  if [ -n "$check" ]; then run second x11; else run second; fi
fi

# The same input gives the same end and the same pictures.
end_first=$(grep '^The player ends at ' "$work/first.log")
[ -n "$end_first" ] || fail "no end report"
if [ "$mode" != first ]; then
  end_second=$(grep '^The player ends at ' "$work/second.log")
  [ "$end_first" = "$end_second" ] || fail "the runs end apart: '$end_first' and '$end_second'"
  for frame in "${shots[@]}"; do
    cmp -s "$work/first-$frame.bmp" "$work/second-$frame.bmp" || fail "the pictures after frame $frame differ"
  done
  for pass in "${passes[@]}"; do
    cmp -s "$work/first-pass$pass.bmp" "$work/second-pass$pass.bmp" || fail "the pictures at pass $pass differ"
  done
  cmp -s "$work/first-Player1.ini" "$work/second-Player1.ini" || fail "the runs saved different profiles"
fi

# The checks of one run, made once, on the first.
if [ "$mode" != second ]; then
  # The level's objects, one of each framework class the level names, the
  # hero with its body and follow camera, and the game's pick-up items.
  for object in CKovoWorld CKovoLight CKovoEffectCorona CKovoEffectSound CKovoEffectMusic CKovoEffectWeather \
    CKovoDecal CKovoEffectBolt CKovoEffectFog CKovoEffectLiquid CKovoTextureBitmapScrollAnimator \
    CKovoTextureTextScrollAnimator CKovoCommandTimer CKovoEffectDripOoze CKovoEffectSpark CKovoEffectPlanetoid \
    CKovoDoorModel CKovoElevatorModel CMkButtonModel CKovoTriggerModel CKovoModelController CMkAnyActor \
    CKovoEffectBeam CMKPlayer CCharAnimActor CMkDop CMkItemCoin CMkItemHealth CMkItemHart CMkItemLife \
    CMkItemMirror CMkItemPotion CMkCameraTriggerModel CMkParticleSystem CMkFairy CMkFlashEffect CMkTeleporterFX \
    CMkSavePoint; do
    grep -qE "^  $object: [1-9]" "$work/first.log" || fail "the level holds no $object"
  done
  grep -qE '^The way-point graph holds [1-9][0-9]* way points$' "$work/first.log" || fail "no way-point graph"
  # The level's script links (a failed link is reported as "Can't link").
  grep -qiE "link error|Can't link|Item not found|invalid eventname" "$work/first.log" && fail "the level script did not link or answer"
  # The spirit's record makes nothing: the game has no factory for it.
  grep -q '^  CMKEffectSpirit: ' "$work/first.log" && fail "the level made a spirit"

  # The state at frame 800: the hero was given the door's key by the
  # trigger KeyGate (through the level script), passed the door that asks
  # for it, rode the lift and stands on the ledge at its height.
  ledge=$(grep '^Frame 800 of play: the player is at ' "$work/first.log")
  read -r x y z <<<"$(echo "$ledge" | sed -n 's/^Frame 800 of play: the player is at \([-0-9.]*\) \([-0-9.]*\) \([-0-9.]*\)$/\1 \2 \3/p')"
  awk -v x="${x:-0}" -v y="${y:-0}" 'BEGIN { exit !(x > 1400 && y > 230) }' ||
    fail "the player is not on the ledge at frame 800: '$ledge'"
  # The end state, in SubLevel1_2 (the route's end led there): the hero
  # took the eight items on the route, was stung by the trigger Sting (its
  # health below the full 10, carried into the next sub-level by the
  # profile) and stands near that sub-level's start (256 40 256); the door's
  # key belonged to the demo level, it holds none here.
  read -r x y z moved health keys items <<<"$(echo "$end_first" |
    sed -n 's/^The player ends at \([-0-9.]*\) \([-0-9.]*\) \([-0-9.]*\), moved in \([0-9]*\) frames, health \([0-9]*\), \([0-9]*\) key items*, \([0-9]*\) items* taken$/\1 \2 \3 \4 \5 \6 \7/p')"
  [ "${items:-}" = 8 ] || fail "the player took '${items:-}' items, not 8: $end_first"
  [ "${keys:-}" = 0 ] || fail "the player holds '${keys:-}' key items in SubLevel1_2, not 0: $end_first"
  awk -v h="${health:-10}" 'BEGIN { exit !(h > 0 && h < 10) }' || fail "the trigger Sting did not sting: $end_first"
  awk -v x="${x:-0}" -v y="${y:-0}" -v z="${z:-0}" -v m="${moved:-0}" \
    'BEGIN { exit !(x > 200 && x < 312 && y > 30 && y < 80 && z > 200 && z < 312 && m > 400) }' ||
    fail "the player does not end at the start of SubLevel1_2: $end_first"
  grep -q '^Key script: F12 down (game frame 850)$' "$work/first.log" || fail "the route did not end at frame 850"
  # The route's end: the trigger RouteEnd asked for the next sub-level; the
  # results page ran (its fonts), the key script's Fire went on, and play
  # went on in SubLevel1_2 at half clock speed, after frame 800 on the ledge.
  grep -q '^CMkGStateRESULTS::CreateFontFromIni' "$work/first.log" || fail "no results page"
  grep -q '^Key script: Control down (pass 920)$' "$work/first.log" || fail "no Fire on the results page"
  grep -qE '^Frame 1 of play: in sub-level SubLevel1_1 at clock speed 1\.00$' "$work/first.log" ||
    fail "the run did not start in SubLevel1_1 at full clock speed"
  next=$(sed -n 's/^Frame \([0-9]*\) of play: in sub-level SubLevel1_2 at clock speed 0\.50$/\1/p' "$work/first.log")
  [ -n "$next" ] && [ "$next" -gt 800 ] && [ "$next" -lt 850 ] ||
    fail "no play in SubLevel1_2 at clock speed 0.5 between frames 800 and 850 ('$next')"
  grep -q "^CKovoSubLevel::CreateWorldFromFile('.*SubLevel1_2.bsp')" "$work/first.log" || fail "SubLevel1_2 was not loaded"
  # The profile saved: the demo level done, the bonus booked into the total.
  sed -n '/^\[SubLevel1_1\]/,/^\[/p' "$work/first-Player1.ini" | tr -d '\r' | grep >/dev/null -c '^Completed=1$' ||
    fail "the profile does not hold SubLevel1_1 as done"
  total=$(tr -d '\r' <"$work/first-Player1.ini" | sed -n 's/^TotalScore=//p' | head -1)
  [ "${total:-0}" -gt 0 ] || fail "the profile's total score was not booked ('${total:-}')"
  # The level script set the code of the camera trigger HighView and added
  # its two pieces, at KeyGate and when the potion was taken.
  grep -qE "^Trigger HighView added 'VIEW' to code-so-far 'highVIEW' \(code HighView\)$" "$work/first.log" ||
    fail "the level script did not open the camera trigger HighView by its code"
  # The level script added its mission at load, completed and showed it when
  # KeyGate gave the key.
  grep -q '^The sub-level holds 1 mission, 1 done$' "$work/first.log" || fail "the mission was not done"
  grep -q 'not loaded!' "$work/first.log" && fail "the mission's message was not said"

  # Chosen pixels: in the west hall the rain falls before the brick passage,
  # and the hero's blue clothes stand low in the middle, the camera behind
  # it; past the door its wood no longer fills the view (it stood open), and
  # the message the trigger KeyGate had the level script show is still on
  # screen, white across the middle; on the ledge its brick floor is
  # underfoot.
  [ "$(count_row "$work/first-50.bmp" 240 rain)" -gt 0 ] || fail "no rain in view after frame 50"
  [ "$(count_row "$work/first-50.bmp" 330 brick)" -gt 20 ] || fail "no brick passage in view after frame 50"
  [ "$(count_row "$work/first-50.bmp" 330 hero 220 420)" -gt 40 ] || fail "no hero low in the middle after frame 50"
  # The body's round shadow lies dark under the hero at the start (low in
  # the picture: the camera behind him stands in the hall, not in its west
  # wall), and the coins taken from frame 20 on burst into the pick-up
  # sparkle's green rays about its feet, gone again by frame 50.
  [ "$(count_row "$work/first-12.bmp" 465 dark 200 440)" -gt 20 ] || fail "no shadow under the hero after frame 12"
  [ "$(count_row "$work/first-28.bmp" 420 spark 200 440)" -gt 20 ] || fail "no coin sparkle after frame 28"
  [ "$(count_row "$work/first-50.bmp" 420 spark 200 440)" = 0 ] || fail "the coin sparkle still shows after frame 50"
  # The heads-up display: the lives icon (green) and the health bar (red) at
  # their places in the top left corner.
  [ "$(count_row "$work/first-50.bmp" 15 green 10 30)" -gt 10 ] || fail "no lives icon after frame 50"
  [ "$(count_row "$work/first-50.bmp" 45 red 10 110)" -gt 30 ] || fail "no health bar after frame 50"
  # The east hall's fixed view (HallView), from behind the hero in the
  # passage: the hero in the picture (his blue cloth in one piece), and the
  # teleporter's show the level script started at KeyGate, its green sparks
  # high on the right.
  [ "$(count_rows "$work/first-150.bmp" 100 200 spark 440 640)" -gt 10 ] || fail "no teleporter show after frame 150"
  piece=$(pictures cloth "$work/first-150.bmp" | awk '{print $2}')
  [ "${piece:-0}" -ge 1000 ] || fail "the hero is not in the east hall's fixed view after frame 150 (${piece:-no} pixels)"
  [ "$(count_row "$work/first-150.bmp" 264 white)" -gt 20 ] || fail "no message from KeyGate after frame 150"
  [ "$(count_row "$work/first-650.bmp" 264 white)" = 0 ] || fail "the message is still shown after frame 650"
  [ "$(count_row "$work/first-799.bmp" 400 brick)" -gt 300 ] || fail "no ledge floor in view at the end"
  # The cut scene CutGate's script started on the ledge: black bars at the
  # top and the bottom, no heads-up display; a second later it stopped and
  # gave the display back.
  [ "$(count_row "$work/first-730.bmp" 10 dark)" = 640 ] || fail "no bar at the top in the cut scene"
  [ "$(count_row "$work/first-730.bmp" 470 dark)" = 640 ] || fail "no bar at the bottom in the cut scene"
  [ "$(count_row "$work/first-730.bmp" 15 green 10 30)" = 0 ] || fail "the heads-up display is shown in the cut scene"
  [ "$(count_row "$work/first-799.bmp" 15 green 10 30)" -gt 10 ] || fail "the heads-up display is not back after the cut scene"
  # The results page (Settings/Debriefing.ini and the pictures kovo_demodata
  # writes): the logo's English row alone with its title (at 160..480,
  # 16..76), the table's four row icons at x 80..104 (potion, money bag,
  # enemy, secret, rows 36 apart from y 110), its white figures, and "Press
  # Fire to go on" once the bonus is shown.
  results=$work/first-pass${passes[0]}.bmp
  wrong=$(banner "$results"); [ -z "$wrong" ] || fail "the results page's logo: $wrong"
  for icon in "122:128 64 255:potion" "158:255 208 32:money bag" "194:64 255 64:enemy" "230:255 64 160:secret"; do
    IFS=: read -r y colour row <<<"$icon"
    [ "$(pixel "$results" 92 "$y")" = "$colour" ] || fail "the results table has no $row icon"
  done
  [ "$(count_row "$results" 127 white 110 560)" -gt 20 ] || fail "the results table shows no figures"
  [ "$(count_row "$results" 449 white 200 440)" -gt 20 ] || fail "the results page does not ask for Fire"
  # The loading page of SubLevel1_2: the logo's English row, the sub-level's
  # picture (ImageLvl2, teal) and the bar under way.
  loading=$work/first-pass${passes[1]}.bmp
  wrong=$(banner "$loading"); [ -z "$wrong" ] || fail "the loading page's logo: $wrong"
  [ "$(pixel "$loading" 320 200)" = "0 128 128" ] || fail "the loading page shows not SubLevel1_2's picture"
  [ "$(count_row "$loading" 408 bar 120 520)" -gt 0 ] || fail "the loading page shows no bar"
  # Play in SubLevel1_2: no page on screen, the heads-up display back.
  [ "$(count_row "$work/first-845.bmp" 17 logo 160 480)" -lt 100 ] || fail "a page is still shown in SubLevel1_2"
  [ "$(count_row "$work/first-845.bmp" 15 green 10 30)" -gt 10 ] || fail "no heads-up display in SubLevel1_2"
  echo "at the end the middle pixel is $(pixel "$work/first-845.bmp" 320 240)"
fi

if [ -n "$check" ] && [ -s "$work/window.xwd" ]; then
  "$check" "$work/window.xwd" 640 480 || fail "the window capture shows no frame of play"
fi
if [ "$failures" != 0 ]; then
  tail -20 "$work/first.out"
  tail -40 "$work/first.log"
  exit 1
fi
if [ "$mode" = first ]; then
  # Only what the comparing tests read stays.
  find "$work" -mindepth 1 -maxdepth 1 ! -name 'first*' -exec rm -rf {} +
  echo "the route: $end_first"
else
  echo "the route: $end_first; both runs alike"
fi
