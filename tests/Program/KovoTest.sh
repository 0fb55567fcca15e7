#!/usr/bin/env bash
# Runs the program kovo on the demo data that kovo_demodata writes into a
# temporary copy of Data/: a played run ended by a scripted quit, a quit
# during the loading screen, a failing game factory, the level viewer without
# a level file (its dialog answers cancel without a display) and on the demo
# level by name, and a level whose demo items name bad actors.
#   KovoTest.sh KOVO_DEMODATA KOVO DATA_FOLDER
set -uo pipefail
demodata=$1 kovo=$2 data=$3
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-test

demo_data
# The game-state changes are traced.
sed -i 's/^\[Debug\]\r\?$/[Debug]\nDebugGameState=1/' "$work/DAREVED.INI"

expect() { # RUN PATTERN: the run's log holds a line matching PATTERN
  grep -qE -- "$2" "$work/$1.log" || fail "$1: no log line matching: $2"
}
run() { # NAME ARGS...: runs kovo in the data folder, keeps its log as NAME.log;
  # the exit status must be $want (0 unless given)
  local name=$1 status=${want:-0}
  shift
  "$kovo" --data "$work" "$@" >"$work/$name.out" 2>&1
  echo $? >"$work/$name.status"
  logof >"$work/$name.log"
  [ "$(cat "$work/$name.status")" = "$status" ] || fail "$name: kovo exited $(cat "$work/$name.status"), not $status"
}

# 1. Played: loading screen, intro, play (the view of the level camera, which
#    the hero's follow camera drives) made smaller to its least, 60 %, then
#    the quit key. The game's input reads the size keys with key repeat, so
#    each is held long enough for four steps whatever the repeat interval.
printf '%s\n' '# the view, then quit' 'game 10 Minus 60' 'game 80 F12 3' >"$work/quit.keys"
number_before=$(tr -d '\r' <"$work/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p')
# On the fixed clock step: the view keys act at most once per repeat interval of the game clock.
run played --keys "$work/quit.keys" --step 20 -game
number_after=$(tr -d '\r' <"$work/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p')
[ "$number_after" = $((number_before % 5 + 1)) ] || fail "played: log number $number_before became $number_after"
expect played '^Start run '
expect played "^CKovoApplication::ProcessCommandLine\(\): '-game'$"
expect played "^CKovoEngine::SelectDevice\(\): result: driver='Software \(Window\)'"
expect played '^Engine Mode 640 X 480$'
expect played 'SetCurrentState\( GS_LOADING \)$'
expect played '^HandleCurrentState\(\) : about to change from GS_LOADING to GS_INTRO$'
expect played '^HandleCurrentState\(\) : about to change from GS_INTRO to GS_GAME$'
expect played '^Key script: F12 down \(game frame 80\)$'
expect played '^The game ends after ([8-9][0-9]|[0-9]{3,}) frames of play$'
# The run's report: the sub-level's end comes before the game's, its counts
# in words that fit them (the demo level holds one mission).
expect played '^Sub-level SubLevel1_1 ends after ([8-9][0-9]|[0-9]{3,}) frames of play: 0 kills, 0 items taken, 0 money bags$'
expect played '^The sub-level holds 1 mission, 0 done$'
order=$(grep -E '^(Sub-level .* ends after|The game ends after) ' "$work/played.log" | cut -c1-9 | tr '\n' ,)
[ "$order" = "Sub-level,The game ," ] || fail "played: not the sub-level's end, then the game's: $order"
expect played '^\*\* WinMain\(\) cleanup finished \*\*$'
expect played '^End run '
grep -q 'caught' "$work/played.log" && fail "played: an exception was caught"
grep -q 'MessageBox' "$work/played.out" && fail "played: a message box was shown"
tr -d '\r' <"$work/DAREVED.INI" | grep >/dev/null -c '^Console=0$' || fail "played: Application/Console was not written"
view() { tr -d '\r' <"$work/DAREVED.INI" | grep -A2 '^\[Camera-LevelCamera\]' | sed -n 's/^RenderRectPercentage=//p'; }
[ "$(view)" = 60.000000 ] || fail "played: the view is at $(view) %, not 60 %, after SizeDown held"
# Display/Mode 2 of the player file: not a low-end computer.
tr -d '\r' <"$work/Settings/GAME.INI" | grep >/dev/null -c '^IsLowEndPC=0$' || fail "played: Run/IsLowEndPC is not 0"

# 1b. The view made larger again, to its full size.
printf '%s\n' 'game 5 Plus 60' 'game 75 F12 3' >"$work/larger.keys"
run larger --keys "$work/larger.keys" --step 20 -game
[ "$(view)" = 100.000000 ] || fail "larger: the view is at $(view) %, not 100 %, after SizeUp held"

# 2. A quit while the loading screen runs its own loop still ends the game,
#    its levels and the engine wrapper.
printf 'pass 2 F12 3\n' >"$work/early.keys"
run early --keys "$work/early.keys" -game
expect early '^Caught CKovoQuitException$'
expect early '^The game ends after 0 frames of play$'
expect early '^End run '
grep -q 'MessageBox' "$work/early.out" && fail "early: a message box was shown"

# 3. The game factory throws: one message box, the report, an ordered end,
#    and an exit status that says the start failed.
want=1 run factory --fail-game-factory "no game today" -game
[ "$(grep -c '^\[MessageBox\]' "$work/factory.out")" = 1 ] || fail "factory: not exactly one message box"
grep -q 'Er is een onverwachte fout opgetreden in Mirkel Wolkenslot\.' "$work/factory.out" ||
  fail "factory: the message box names no failure"
expect factory '^.*WinMain\(\) caught VC/RTL exception: no game today$'
expect factory '^End run '

# 4. The level viewer without a level file: the dialog answers cancel.
run viewer
expect viewer '^No \.BSP file selected: quitting$'
expect viewer '^End run '

# 5. The level viewer on the demo level by name.
printf 'game 5 F12 3\n' >"$work/view.keys"
run map --keys "$work/view.keys" -map Demo
expect map '^HandleCurrentState\(\) : about to change from GS_INTRO to GS_GAME$'
expect map '^The game ends after ([5-9]|[1-9][0-9]+) frames of play$'

# 6. The game's coins in level data whose record does not have the fields
#    the game reads (Size a text): they are refused with an error naming
#    their class, and the level plays on without them, its other items in.
source=$data/..
mkdir -p "$work/level/DemoData" "$work/level/LevelWriter/examples"
cp "$source/tools/LevelWriter/examples/brick.bmp" "$work/level/LevelWriter/examples/"
sed 's|^class ItemCoin .*$|class ItemCoin Origin:point NaloName:string Text:string Size:string Secret:int ItemText:string Model:model|' \
  "$source/tools/DemoData/DemoLevel.level" >"$work/level/DemoData/Items.level"
grep -q 'Size:string' "$work/level/DemoData/Items.level" || fail "items: the level holds no item class to change"
if "$demodata" "$work" "$work/level/DemoData/Items.level" >"$work/items-data.out" 2>&1; then
  run items --keys "$work/view.keys" -game
  expect items 'The world.s entities of class ItemCoin do not have the fields the game reads \(field Size differs\); they are left out$'
  expect items '^The game ends after ([5-9]|[1-9][0-9]+) frames of play$'
  expect items '^End run '
  grep -q '^  CMkItemCoin: ' "$work/items.log" && fail "items: a refused coin is in the level"
  grep -q '^  CMkItemPotion: 1$' "$work/items.log" || fail "items: the other items are not in the level"
else
  fail "items: kovo_demodata exited $? on the changed level"
fi

if [ "$failures" != 0 ]; then
  for name in demodata played larger early factory viewer map items; do
    echo "----- $name -----"
    [ -e "$work/$name.out" ] && tail -20 "$work/$name.out"
    [ -e "$work/$name.log" ] && tail -40 "$work/$name.log"
  done
  exit 1
fi
echo "kovo end to end: played, quit while loading, failed factory, level viewer, refused coins"
