#!/usr/bin/env bash
# The framework's start-up as the program runs it, on the demo data that
# kovo_demodata writes into a temporary copy of Data/: the census of what
# start-up installs, the key bindings of Player1.ini (written on the first
# run, Quit=Q obeyed, an empty binding to no key), a master volume that
# survives two runs, level paths (a level named on the command line with '/',
# absolute or outside the data folder, the structure's default world file, a
# ".." back into the data folder), and the preload of every registered file
# name.
#   KovoStartupTest.sh KOVO_DEMODATA KOVO DATA_FOLDER
set -uo pipefail
demodata=$1 kovo=$2 data=$3
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-startup

demo_data
sed -i 's/^\[Debug\]\r\?$/[Debug]\nDebugGameState=1/' "$work/DAREVED.INI"

expect() { grep -qE -- "$2" "$work/$1.log" || fail "$1: no log line matching: $2"; }
run() { # NAME ARGS...: kovo in the data folder with a fixed clock step
  local name=$1
  shift
  "$kovo" --data "$work" --step 40 "$@" >"$work/$name.out" 2>&1
  echo $? >"$work/$name.status"
  logof >"$work/$name.log"
  [ "$(cat "$work/$name.status")" = 0 ] || fail "$name: kovo exited $(cat "$work/$name.status")"
  grep -qiE 'caught|Assertion fails' "$work/$name.log" && fail "$name: an exception or assertion"
}
ini() { # FILE SECTION KEY: the value
  tr -d '\r' <"$work/$1" | awk -v s="[$2]" -v k="$3" '$0==s{f=1;next} /^\[/{f=0} f&&index($0,k"=")==1{print substr($0,length(k)+2)}'
}

# 1. The census: every hook, maker and link start-up installs is listed,
#    each with who installed it (the framework, the game, the program kovo
#    around the game) and how many where there are several, and counted.
printf 'game 10 F12 3\n' >"$work/quit.keys"
run first --keys "$work/quit.keys" -game
census=("framework: script environment" "framework: player game link" "framework: player mechanisms link"
  "framework: way-point builder" "framework: effect hooks" "framework: bitmap scroll cell maker"
  "framework: missions source" "framework: sound listener" "framework: navigation current sub-level"
  "framework: menu input" "program hook: key script, clock step and stop signals"
  "program hook: stop signals end a message box"
  "program hook: run report and pictures" "program hook: cursor actors' walks" "program hook: window events' trace"
  "game: target list"
  "game: hero's game" "game: entity factories \(37\)" "game: projectile explosion maker")
for name in "${census[@]}"; do
  expect first "^Start-up installs: $name$"
done
[ "$(grep -c '^Start-up installs: ' "$work/first.log")" = "${#census[@]}" ] ||
  fail "first: the census lists other installs: $(grep '^Start-up installs: ' "$work/first.log" | tr '\n' ';')"
expect first "^Start-up census: ${#census[@]} of ${#census[@]} installed$"
grep -q 'is missing$' "$work/first.log" && fail "first: the census names a missing install"

# 2. The first run wrote the 31 key bindings; Quit=Q then quits on Q, and
#    F12 quits no more.
bindings=$(tr -d '\r' <"$work/Settings/Player1.ini" | awk '/^\[KeyBinds\]/{f=1;next} /^\[/{f=0} f&&/=/' | wc -l)
[ "$bindings" = 31 ] || fail "Player1.ini [KeyBinds] holds $bindings lines, not 31"
[ "$(ini Settings/Player1.ini KeyBinds Quit)" = F12 ] || fail "Quit is not bound to F12 at first"
sed -i 's/^Quit=F12\r\?$/Quit=Q/' "$work/Settings/Player1.ini"
printf 'game 10 F12 3\ngame 20 Q 3\n' >"$work/q.keys"
run quitq --keys "$work/q.keys" -game
expect quitq '^Key script: Q down \(game frame 20\)$'
expect quitq '^The game ends after 2[0-9] frames of play$'
sed -i 's/^Quit=Q\r\?$/Quit=F12/' "$work/Settings/Player1.ini"

#    An empty binding is a binding to no key, kept as written: the player's
#    Walk=, and a blank game-wide Pause the player's missing line takes. A
#    plus sign before the first key names none: Quit=+Insert,F11 quits on
#    Insert (F11 ends a run that missed it), and F12 quits no more.
cp "$work/Settings/Player1.ini" "$work/player.kept" && cp "$work/Settings/GAME.INI" "$work/game.kept"
sed -i -e 's/^Quit=F12\r\?$/Quit=+Insert,F11/' -e 's/^Walk=Shift\r\?$/Walk=/' -e '/^Pause=/d' \
  "$work/Settings/Player1.ini"
sed -i '/^\[InputActionDefaults\]/,/^\[/ s/^Pause=P\r\?$/Pause=   /' "$work/Settings/GAME.INI"
printf 'game 10 F12 3\ngame 20 Insert 3\ngame 60 F11 3\n' >"$work/insert.keys"
run unbound --keys "$work/insert.keys" -game
expect unbound '^Key script: Insert down \(game frame 20\)$'
expect unbound '^The game ends after 2[0-9] frames of play$'
for key in Walk Pause; do
  tr -d '\r' <"$work/Settings/Player1.ini" | grep -qx "$key=" || fail "unbound: Player1.ini holds no empty $key="
done
grep -q '^Pause=   ' "$work/Settings/GAME.INI" || fail "unbound: the blank game-wide Pause was not kept"
grep -q 'restored' "$work/unbound.log" && fail "unbound: an empty binding was restored"
cp "$work/player.kept" "$work/Settings/Player1.ini" && cp "$work/game.kept" "$work/Settings/GAME.INI"

# 3. The master volume: 0.9 on the first run, then the player's choice
#    survives two more.
[ "$(ini DAREVED.INI Engine MasterVolume)" = 0.900000 ] || fail "the first run's master volume is not 0.9"
sed -i 's/^MasterVolume=.*$/MasterVolume=0.600000/' "$work/DAREVED.INI"
run volume1 --keys "$work/quit.keys" -game
run volume2 --keys "$work/quit.keys" -game
[ "$(ini DAREVED.INI Engine MasterVolume)" = 0.600000 ] ||
  fail "the master volume 0.6 became $(ini DAREVED.INI Engine MasterVolume) after two runs"

# 4. Level paths: a level file named with '/', and by its absolute path.
run slash --keys "$work/quit.keys" -file Levels/Demo.bsp
expect slash '^HandleCurrentState\(\) : about to change from GS_INTRO to GS_GAME$'
expect slash '^The game ends after 1[0-9] frames of play$'
run absolute --keys "$work/quit.keys" -file "$work/Levels/Demo.bsp"
expect absolute '^HandleCurrentState\(\) : about to change from GS_INTRO to GS_GAME$'
expect absolute '^The game ends after 1[0-9] frames of play$'

#    A GAME.INI that names no LevelFileName: its level structure's default
#    world file (Level1_1.bsp of SubLevel1_1) is played; then a level named
#    with a ".." that comes back into the data folder is played there.
cp "$work/Settings/GAME.INI" "$work/game.kept"
cp "$work/Levels/Demo.bsp" "$work/Levels/Level1_1.bsp" && cp "$work/Levels/Demo.nso" "$work/Levels/Level1_1.nso"
sed -i -e '/^LevelFileName=/d' -e 's/^NrSubLevels=.*$/NrSubLevels=1\r/' "$work/Settings/GAME.INI"
run default --keys "$work/quit.keys" -game
expect default "^CKovoSubLevel::CreateWorldFromFile\('.*Levels.Level1_1\.bsp'\)$"
expect default '^The game ends after 1[0-9] frames of play$'
back="..\\$(basename "$work")\\Levels\\Demo.bsp"
sed -i "s/^\[SubLevel1_1\]\r\?$/[SubLevel1_1]\nLevelFileName=${back//\\/\\\\}/" "$work/Settings/GAME.INI"
run back --keys "$work/quit.keys" -game
expect back "^CKovoSubLevel::CreateWorldFromFile\('\.\..*Levels.Demo\.bsp'\)$"
expect back '^The game ends after 1[0-9] frames of play$'
cp "$work/game.kept" "$work/Settings/GAME.INI"

#    A level named on the command line outside the data folder is played,
#    its way-point cache and script log written into the data folder's
#    OutsideLevels: the files of those names beside the level are not ours.
outside="$work.outside"
trap 'rm -rf "$work" "$outside"' EXIT
mkdir -p "$outside"
cp "$work/Levels/Demo.bsp" "$outside/Evil.bsp" && cp "$work/Levels/Demo.nso" "$outside/Evil.nso"
printf 'the user'"'"'s own\n' | tee "$outside/Evil.WPS" >"$outside/Evil.log"
run file-outside --keys "$work/quit.keys" -file "$outside/Evil.bsp"
run map-outside --keys "$work/quit.keys" -map "../../$(basename "$outside")/Evil"
for name in file-outside map-outside; do
  expect $name '^The game ends after 1[0-9] frames of play$'
done
[ -s "$work/OutsideLevels/Evil.WPS" ] && [ -s "$work/OutsideLevels/Evil.log" ] ||
  fail "outside: no way-point cache and script log in OutsideLevels: $(ls "$work/OutsideLevels" 2>&1)"
for file in Evil.WPS Evil.log; do
  [ "$(cat "$outside/$file")" = "the user's own" ] || fail "outside: $file beside the level was written"
done

# 5. The start-up preload walks every registered file name, those of the
#    effects, the communicator and the engine wrapper too.
expect first '^Preloading the sounds and bitmaps of (1[4-9][0-9]|[2-9][0-9][0-9]) registered file names$'

# 6. Path rendering: with the debug keys on (and Pause moved off P), P
#    draws the way points near the player once into lasting polygons.
sed -i 's/^DebugSecretCommands=0\r\?$/DebugSecretCommands=1/' "$work/DAREVED.INI"
sed -i 's/^Pause=P\r\?$/Pause=F11/' "$work/Settings/Player1.ini"
printf 'game 30 P 3\ngame 50 F12 3\n' >"$work/path.keys"
run path --keys "$work/path.keys" -game
expect path '^Path rendering: [1-9][0-9]* polygons of the way points near the player$'
[ "$(grep -c '^Path rendering: ' "$work/path.log")" = 1 ] || fail "path: the way points were drawn more than once"

# 7. An actor joining the sub-level gets its definition preloaded, once.
sed -i 's/^DebugLoading=0\r\?$/DebugLoading=1/' "$work/DAREVED.INI"
run preload --keys "$work/quit.keys" -game
sed -i 's/^DebugLoading=1\r\?$/DebugLoading=0/' "$work/DAREVED.INI"
expect preload '^CKovoSubLevel::AddGameObject\(\) actor def IPotion\.act has not been preloaded$'
[ "$(grep -c '^Preload Actor IPotion\.act$' "$work/preload.log")" = 1 ] || fail "preload: IPotion.act (the potion item's) not preloaded once"
expect preload '^  CKovoPreLoadedActor: [1-9]'

if [ "$failures" != 0 ]; then
  for name in demodata first quitq unbound volume1 volume2 slash absolute default back file-outside map-outside path preload; do
    echo "----- $name -----"
    [ -e "$work/$name.out" ] && tail -20 "$work/$name.out"
    [ -e "$work/$name.log" ] && tail -30 "$work/$name.log"
  done
  exit 1
fi
echo "kovo start-up: census, key bindings, master volume, level paths, preload"
