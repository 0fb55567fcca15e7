#!/usr/bin/env bash
# The debug keys in the program kovo on the demo data, through its own run
# loop: with DebugSecretCommands on, F4 during play writes the next free
# screen dump (a picture of the window's size); without the switch it writes
# nothing.
#   KovoDevToolsTest.sh KOVO_DEMODATA KOVO DATA_FOLDER
set -uo pipefail
demodata=$1 kovo=$2 data=$3
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-devtools

demo_data
run() { # NAME KEYS: runs kovo -game in the data folder with the key script
  "$kovo" --data "$work" --keys "$2" --step 20 -game >"$work/$1.out" 2>&1 || fail "$1: kovo exited $?"
}
# The debug keys are read by the run loop only, not during the fade into
# play (0.2 s, ten frames of the fixed 20 ms step): F4 comes well after it
# and is held for some frames, as a hand would.
printf 'game 30 F4 5\ngame 50 F12\n' >"$work/dump.keys"
# 640 x 480, 24 bits a pixel, rows padded to 4 bytes, and the 54-byte header.
dump_size=$((54 + 640 * 480 * 3))

# Without the switch the key does nothing.
run off "$work/dump.keys"
[ -e "$work/ScreenShots/ScreenDump0.bmp" ] && fail "off: a screen dump was written without DebugSecretCommands"

sed -i 's/^\[Debug\]\r\?$/[Debug]\nDebugSecretCommands=1/' "$work/DAREVED.INI"
mkdir -p "$work/ScreenShots"
printf 'taken' >"$work/ScreenShots/ScreenDump0.bmp"
run on "$work/dump.keys"
dump="$work/ScreenShots/ScreenDump1.bmp"
if [ ! -e "$dump" ]; then
  fail "on: F4 wrote no ScreenDump1.bmp"
else
  [ "$(head -c 2 "$dump")" = BM ] || fail "on: ScreenDump1.bmp is no BMP"
  [ "$(stat -c %s "$dump")" = "$dump_size" ] || fail "on: ScreenDump1.bmp has $(stat -c %s "$dump") bytes, not $dump_size"
  # The level is drawn: the picture is not one colour.
  [ "$(tail -c +55 "$dump" | od -An -v -tx1 | tr -s ' ' '\n' | sort -u | wc -l)" -gt 8 ] ||
    fail "on: ScreenDump1.bmp holds (nearly) one colour"
fi
[ "$(cat "$work/ScreenShots/ScreenDump0.bmp")" = taken ] || fail "on: ScreenDump0.bmp was overwritten"
[ -e "$work/ScreenShots/ScreenDump2.bmp" ] && fail "on: F4 held for two frames wrote two dumps"

if [ "$failures" != 0 ]; then
  for name in off on; do
    echo "----- $name -----"
    [ -e "$work/$name.out" ] && tail -20 "$work/$name.out"
  done
  exit 1
fi
echo "kovo debug keys: F4 writes the next free screen dump only with DebugSecretCommands"
