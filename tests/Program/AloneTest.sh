#!/usr/bin/env bash
# Each sub-level of the episode played alone (tools/demo/<Name>Alone.keys)
# as docs/data-and-tools.md shows it: a fresh copy of the demo data whose
# GAME.INI starts the game at that sub-level, headless at a fixed clock step
# of 20 ms; the run plays the sub-level through to its exit, shows its
# results page and quits there with F12 (exit 0, ended in order), never
# playing on into another sub-level. Then the README's new game: on the
# profile a finished game left (the episode's last sub-level played to the
# game's end) and on a worn one (no life to spare, the total at its cap), the
# README's two commands put back a game that starts with 3 lives and score 0.
#   AloneTest.sh KOVO_DEMODATA KOVO DATA_FOLDER KEYS_FOLDER
set -uo pipefail
demodata=$1 kovo=$2 data=$3 keys=$4
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-alone-test

# The longest of these plays takes a few minutes under the sanitizers; a run
# still going after this many seconds never reached its results page.
limit=900

# alone_run FOLDER KEYS NAME: kovo on FOLDER with the key script KEYS, its
# terminal output NAME.out and debug log NAME.log in $work; $status, its
# exit status (124 after the limit).
alone_run() {
  local folder=$1 keys=$2 name=$work/$3 number
  timeout -s TERM -k 30 "$limit" "$kovo" --data "$folder" --keys "$keys" --step 20 -game >"$name.out" 2>&1
  status=$?
  number=$(tr -d '\r' <"$folder/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p')
  tr -d '\r' <"$folder/KovoDebug0$number.log" >"$name.log" 2>/dev/null || : >"$name.log"
}

# alone NAME NUMBER: <Name>Alone.keys on a copy of the demo data started at
# the sub-level NUMBER of the episode.
alone() {
  local name=$1 number=$2 folder=$work/$1 script=$keys/$1Alone.keys log=$work/$1.log results quit
  [ -f "$script" ] && [ -f "$keys/$1Play.keys" ] || { fail "$name: no $script or $keys/$1Play.keys"; return; }
  demo_tree "$folder"
  sed -i "s/^StartSubLevelNumber=[0-9]*/StartSubLevelNumber=$number/" "$folder/Settings/GAME.INI"
  grep -q "^StartSubLevelNumber=$number\b" "$folder/Settings/GAME.INI" ||
    { fail "$name: GAME.INI has no StartSubLevelNumber to set"; return; }
  alone_run "$folder" "$script" "$name"
  [ "$status" = 0 ] || { fail "$name: kovo exited $status: $(tail -1 "$work/$name.out")"; return; }
  grep -q '^kovo: ended in order' "$work/$name.out" ||
    fail "$name: the run did not end in order: $(tail -1 "$work/$name.out")"
  grep -q "^Key script: sub-level load 1 (SubLevel1_$number) " "$log" ||
    fail "$name: the game did not start at SubLevel1_$number: $(grep -m1 '^Key script: sub-level load ' "$log")"
  grep -q "^Sub-level SubLevel1_$number ends after " "$log" || fail "$name: SubLevel1_$number was not played to its end"
  # Its results page, F12 on it, and nothing played after it.
  results=$(grep -n -m1 '^Key script: results page 1 begins ' "$log" | cut -d: -f1)
  quit=$(grep -n -m1 '^Key script: F12 down (results pass 80 of page 1)$' "$log" | cut -d: -f1)
  [ -n "$results" ] ||
    { fail "$name: no results page; the last frame: $(grep '^Frame [0-9]* of play' "$log" | tail -1)"; return; }
  [ -n "$quit" ] && [ "$quit" -gt "$results" ] || fail "$name: no F12 on its results page"
  tail -n +"$results" "$log" | grep -qE '^Frame [0-9]+ of play|^Key script: (sub-level load 2|results page 2) ' &&
    fail "$name: the run played on after its results page:" \
      "$(tail -n +"$results" "$log" | grep -m1 -E '^Frame|^Key script: (sub|results page 2)')"
  grep -q '^The run ends with ' "$log" || fail "$name: no end report"
  grep -iE 'caught|Assertion fails' "$log" | grep -qv 'Caught CKovoQuitException' &&
    fail "$name: an exception or assertion: $(grep -iE 'caught|Assertion fails' "$log" | grep -v CKovoQuit | head -1)"
  grep -qE "Can't find script file|Can't call script event" "$log" &&
    fail "$name: $(grep -m1 -E "Can't find script file|Can't call script event" "$log")"
}

each_case alone \
  "DemoLevel|1" \
  "QuietRoom|2" \
  "PathYard|3" \
  "ArenaStatues|4" \
  "ArenaSpiders|5" \
  "ArenaGhosts|6" \
  "ArenaBrutes|7" \
  "ArenaDungeon|8"

# start FOLDER NAME: $began, the hero's lives, score and total score at the
# first frame of a short game on FOLDER ("LIVES SCORE TOTAL"), as the run
# traces them for the heads-up display.
printf 'game 10 F12\n' >"$work/start.keys"
start() {
  local n='[0-9]*'
  alone_run "$1" "$work/start.keys" "$2"
  [ "$status" = 0 ] || fail "$2: kovo exited $status: $(tail -1 "$work/$2.out")"
  began=$(sed -n "s/^Frame 1 of play: the hero's score \($n\), total score \($n\), \(-*$n\) lives, .*/\3 \1 \2/p" \
    "$work/$2.log" | head -1)
}

# new_game NAME FOLDER: FOLDER's profile does not start a new game; after
# the README's commands it does.
new_game() {
  local name=$1 folder=$2 before after
  start "$folder" "$name-before"
  before=$began
  [ -n "$before" ] && [ "$before" != "3 0 0" ] ||
    { fail "$name: the profile to put back starts with lives, score, total '$before'"; return; }
  cp "$data/Settings/Player1.ini" "$folder/Settings/Player1.ini" &&
    "$demodata" "$folder" >"$work/$name.demodata" 2>&1 ||
    { fail "$name: the README's commands failed: $(tail -1 "$work/$name.demodata")"; return; }
  start "$folder" "$name-after"
  after=$began
  [ "$after" = "3 0 0" ] ||
    fail "$name: the new game starts with lives, score, total '$after' (from '$before'), not '3 0 0'"
}

# After a finished game: the dungeon, the episode's last sub-level, played
# with Fire on its results page, after which the game ends by itself and
# the profile holds the total that page booked; a worn profile: no life to
# spare, hurt, the total at its cap.
demo_tree "$work/finished"
sed -i 's/^StartSubLevelNumber=[0-9]*/StartSubLevelNumber=8/' "$work/finished/Settings/GAME.INI"
cp "$keys/ArenaDungeonPlay.keys" "$work/" &&
  printf 'sublevel 1 ArenaDungeonPlay.keys\nresults 1 80 Control 3\n' >"$work/finished.keys"
alone_run "$work/finished" "$work/finished.keys" finished
[ "$status" = 0 ] && grep -q '^Key script: Control down (results pass 80 of page 1)$' "$work/finished.log" ||
  fail "finished: the dungeon's game did not end after its results page (exit $status)"
new_game finished "$work/finished"
demo_tree "$work/worn"
sed -i 's/^\[Player\]\r\{0,1\}$/&\nLife=0\r\nHealth=2.000000\r\nTotalScore=9999\r/' "$work/worn/Settings/Player1.ini"
new_game worn "$work/worn"

if [ "$failures" != 0 ]; then
  for log in "$work"/*.log; do
    echo "== ${log##*/}"
    grep -E '^Key script: (sub-level load|results page)|^Sub-level .* ends after|^The run ends' "$log" | tail -6
  done
  exit 1
fi
echo "each sub-level played alone to its results page; a new game put back after a finished one and a worn one"
