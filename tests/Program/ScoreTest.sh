#!/usr/bin/env bash
# One score: kovo plays the demo route (tools/demo/DemoRoute.keys: the demo
# level, its results page, then SubLevel1_2) twice on one profile, with the
# cap of the total score (LimitMaxScore) set where the second game passes
# it. In pictures of chosen frames the heads-up display's numbers, read
# back from the pixels, are the lives, score and potions the run traced for
# that frame (the score: the booked total and the sub-level's, held to the
# cap); the results page's total, the end line's score and the profile's
# TotalScore are one figure; and no total shown, on the display or the
# results page, falls, in either game. The checked pictures are kept in
# SHOTS_FOLDER.
#   ScoreTest.sh KOVO_DEMODATA KOVO DATA_FOLDER KEYS KOVO_HUD_NUMBER [SHOTS_FOLDER]
set -uo pipefail
demodata=$1 kovo=$2 data=$3 keys=$4 reader=$5 shots=${6:-}
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-score-test
demo_data

# The route books 480 (its score 420 and a bonus of 60): the first game
# stays below the cap, the second passes it.
cap=700
sed -i "/^\[Player\]/,/^\[/ s/^LimitMaxScore=[^\r]*/LimitMaxScore=$cap/" "$work/Settings/GAME.INI"
grep -q "^LimitMaxScore=$cap" "$work/Settings/GAME.INI" || { echo "FAIL: GAME.INI has no LimitMaxScore to set"; exit 1; }
# Frames of play pictured: early and late in the demo level, and in
# SubLevel1_2 after the results page.
frames=(50 400 845)
# The number icons' places: lives, score, potions and the potion total.
place() { sed -n "/^\[Icon$1\]/,/^\[/p" "$work/Settings/HudIcon.INI" | tr -d '\r' | sed -n "s/^$2=//p" | head -1; }
places=()
for icon in 1 5 7 9; do places+=("$(place "$icon" X)" "$(place "$icon" Y)"); done
held() { sed -n "/^\[$1\]/,/^\[/p" "$work/Settings/GAME.INI" | tr -d '\r' | sed -n "s/^$2=//p" | head -1; }

# state LOG FRAME: "SUBLEVEL SCORE TOTAL LIVES POTIONS" as traced up to the
# end of the frame.
state() {
  awk -v at="$2" '
    /^Frame [0-9]+ of play: in sub-level / && $2 + 0 <= at { s = $7 }
    /^Frame [0-9]+ of play: the hero.s score [0-9]+, total score [0-9]+, -?[0-9]+ lives, [0-9]+ potions$/ && $2 + 0 <= at {
      v = $0; sub(/.*the hero.s score /, "", v); gsub(/[^-0-9]+/, " ", v); n = v }
    END { print s, n }' "$1"
}

shown=() # every total shown, in order
for game in 1 2; do
  args=()
  for frame in "${frames[@]}"; do args+=(--shot "$frame" "$work/game$game-frame$frame.bmp"); done
  # The second game plays on the profile the first saved.
  demo_play "game$game" "$keys" "${args[@]}"
  log=$work/game$game.log
  results=$(grep -E '^The results page shows a total of [0-9]+ before and [0-9]+ after \(score [0-9]+, bonus [0-9]+\), booked$' "$log")
  [ "$(printf '%s\n' "$results" | grep -c .)" = 1 ] || fail "game $game: not one booked results page: '$results'"
  read -r before after <<<"$(echo "$results" | sed -n 's/.* total of \([0-9]*\) before and \([0-9]*\) after .*/\1 \2/p')"
  for frame in "${frames[@]}"; do
    read -r sublevel score total lives potions <<<"$(state "$log" "$frame")"
    [ -n "${potions:-}" ] || { fail "game $game: nothing traced of the hero by frame $frame"; continue; }
    # Game type 0: the display adds the booked total to the sub-level's.
    want="$(( lives < 0 ? 0 : lives )) $(( score + total > cap ? cap : score + total )) $potions $(held "$sublevel" NrPotions | grep . || echo 0)"
    got=$("$reader" "$work/game$game-frame$frame.bmp" "$work" "${places[@]}" | tr '\n' ' ')
    [ "${got% }" = "${want% }" ] ||
      fail "game $game, frame $frame in $sublevel: the display shows lives, score, potions, total '${got% }', not '$want'"
    read -r _ number _ <<<"$got"
    # The results page comes between the demo level and SubLevel1_2.
    [ "$sublevel" = SubLevel1_2 ] && [ -n "${before:-}" ] && shown+=("$before" "$after") && before=
    shown+=("$number")
  done
  [ -z "${before:-}" ] || fail "game $game: no picture in SubLevel1_2 after the results page"
  # One figure: the results page's total, the end line's, the profile's.
  ended=$(sed -n 's/^The run ends with .*, score \([0-9]*\)$/\1/p' "$log")
  profile=$(tr -d '\r' <"$work/Settings/Player1.ini" | sed -n '/^\[Player\]/,/^\[/p' | sed -n 's/^TotalScore=//p')
  [ -n "$after" ] && [ "$ended" = "$after" ] && [ "$profile" = "$after" ] ||
    fail "game $game: the results page's total '$after', the end line's score '$ended' and the profile's TotalScore '$profile' differ"
  # The first game books below the cap, the second reaches it.
  if [ "$game" = 1 ]; then
    [ "${after:-$cap}" -lt "$cap" ] || fail "game 1 books '$after', not less than the cap $cap"
  else
    [ "$after" = "$cap" ] || fail "game 2 books '$after', not the cap $cap"
  fi
done
previous=0
for total in "${shown[@]}"; do
  if ! [[ "$total" =~ ^[0-9]+$ ]] || [ "$total" -lt "$previous" ] || [ "$total" -gt "$cap" ]; then
    fail "a total shown falls or passes the cap $cap: ${shown[*]}"
    break
  fi
  previous=$total
done

if [ -n "$shots" ]; then
  rm -rf "$shots" && mkdir -p "$shots" && cp "$work"/game*-frame*.bmp "$shots/"
fi
if [ "$failures" != 0 ]; then
  grep -E "^Frame [0-9]+ of play: (in sub-level|the hero's score)|^The (results page|run ends)" "$work"/game*.log | tail -40
  exit 1
fi
echo "two games of the route: the display's numbers read back; totals shown ${shown[*]}; booked $after"
