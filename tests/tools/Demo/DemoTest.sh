#!/usr/bin/env bash
# Runs kovo_demodata and kovo_demo on a temporary copy of Data/ and checks
# that every step reports success; then removes a data file and checks that
# the demo names the failure and exits non-zero.
#   DemoTest.sh KOVO_DEMODATA KOVO_DEMO DATA_FOLDER
set -uo pipefail
demodata=$1 demo=$2 data=$3
. "$(dirname "${BASH_SOURCE[0]}")/../../Program/DemoRunSetup.sh"
demo_work kovo-demo-test

cp -R "$data/." "$work/"
"$demodata" "$work" >"$work/demodata.out" 2>&1 || { echo "FAIL: kovo_demodata exited $?"; exit 1; }
for f in Levels/Demo.bsp Levels/Demo.nso Actors/Box.act Actors/Walker.act Sounds/Tone.wav \
         Bitmaps/hidefog.bmp Bitmaps/fade.bmp Bitmaps/Spark_A_10.bmp Sounds/empty.wav Sounds/ErrorSound.wav \
         Bitmaps/kaboom.bmp Bitmaps/strail_a.bmp Bitmaps/score4.bmp Bitmaps/MkSdw_a.bmp Bitmaps/crosshair.bmp; do
  [ -s "$work/$f" ] || fail "kovo_demodata did not write $f"
done

"$demo" "$work" >"$work/demo.out" 2>&1
status=$?
[ "$status" = 0 ] || fail "kovo_demo exited $status"
expect() {
  grep -qE "$1" "$work/demo.out" || fail "kovo_demo printed no line matching: $1"
}
expect '^Start-up: log file [0-9]+, .*guard section .Demo. entered$'
expect '^World: read Levels\\Demo\.bsp: 17 models \(16 with a motion\), [0-9]+ nodes, [0-9]+ leaves, [0-9]+ faces, 6 textures'
expect '^Entities: [0-9]+ in the world file; sets of typed classes: DoorModel 3, ElevatorModel 1, Trigger 6, CameraTrigger 4, light 5, PlayerStart 1, World 1, EffectMusic 1, .*DynamicLightEntity 1, .*KovoTimer 2, '
expect '^Script: linked Levels\\Demo\.nso; OnHitCommand fired 3 times at handle 1 \(DoorWest\), handled 3; natives saw: open\(\) on handle 1 \(DoorWest, 0 arguments\)$'
expect '^Actor: read Actors\\Box\.act: 3 bones, motions Idle, Walk, Turn; posed by "Walk" .*Head at 0\.00 s \('
expect '^Actor: read Actors\\Walker\.act: 7 bones, motions Idle, Walk$'
expect '^Sound: .*played Sounds\\Tone\.wav into the null sink: 1\.0 s mixed, peak level [1-9][0-9]*, about 4[34][0-9] Hz$'
expect '^Render: Levels\\Demo\.bsp drawn by SoftDrv\.dll from the player start \(128, 40, 256\), heading 3, with Actors\\Box\.act walking in front: 640 x 480, [0-9]+ colours, saved as /.*/ScreenDump0\.bmp$'
expect '^Demo: 0 of 5 steps failed$'
# Only the three run-wide settings outlive the run's objects.
expect '^  3    object\(s\) of type CNaloSetting still exist$'
expect '^Total of 3 object\(s\) still exist$'
[ -s "$work/ScreenDump0.bmp" ] || fail "kovo_demo wrote no ScreenDump0.bmp"
if grep -q '^FAILED' "$work/demo.out"; then fail "a step failed"; fi

# A missing sound file fails that step, names it and ends the run non-zero.
rm "$work/Sounds/Tone.wav"
"$demo" "$work" >"$work/missing.out" 2>&1
status=$?
[ "$status" = 1 ] || fail "kovo_demo without Tone.wav exited $status, not 1"
grep -q '^FAILED sound: Sounds\\Tone\.wav cannot be opened$' "$work/missing.out" ||
  fail "kovo_demo without Tone.wav did not name the failure"
grep -qE '^Demo: 1 of 5 steps failed$' "$work/missing.out" || fail "kovo_demo without Tone.wav did not count the failure"

if [ "$failures" != 0 ]; then
  echo "----- kovo_demodata -----"; cat "$work/demodata.out"
  echo "----- kovo_demo -----"; cat "$work/demo.out"
  echo "----- kovo_demo without Tone.wav -----"; cat "$work/missing.out"
  exit 1
fi
echo "demo end to end: every step reported success; a missing file was reported"
