#!/usr/bin/env bash
# kovo on damaged copies of the demo data: each case spoils one file the demo
# route reads, and the run must name that file or setting (terminal or error
# log) and either play on to its end or end in order with a one-line reason
# that says what to fix, not where in the program a check failed; never a
# crash, a failed check or a hang.
#   BadDataTest.sh KOVO_DEMODATA KOVO DATA_FOLDER KEYS [SHARD SHARDS]
# With SHARD and SHARDS, runs only the cases whose number modulo SHARDS is
# SHARD, so that the test runs as parallel pieces.
set -uo pipefail
demodata=$1 kovo=$2 data=$3 keys=$4 shard=${5:-0} shards=${6:-1}
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-bad-data

demo_tree "$work/good"
# The same bytes at every run: awk's generator with a fixed seed.
garbage() { LC_ALL=C awk -v n="$1" -v s="$2" 'BEGIN { srand(s); for (i = 0; i < n; i++) printf "%c", int(rand() * 256) }'; }
spoil() { # CASE FILE HOW: a fresh copy of the data with FILE spoiled as HOW says
  local folder=$work/$1 file=$work/$1/$2 good=$work/good/$2
  rm -rf "$folder" && cp -R "$work/good" "$folder"
  case $3 in
    half) head -c $(($(stat -c %s "$good") / 2)) "$good" >"$file" ;;
    garbage@64) garbage 256 1 | dd of="$file" bs=1 seek=64 conv=notrunc status=none ;;
    garbage) garbage 4096 2 >"$file" ;;
    head:*) head -c "${3#head:}" "$good" >"$file" ;;
    profile) { garbage 600 3; head -c 300 /dev/zero; garbage 300 4; } >"$file" ;;
    missing) rm -f "$file" ;;
    folder) rm -f "$file" && mkdir "$file" ;;
    empty) : >"$file" ;;
    # sed:FROM:TO replaces FROM by TO once, in the first line that has it.
    sed:*) IFS=: read -r _ from to <<<"$3" && LC_ALL=C sed -i "0,/$from/s//$to/" "$file" ;;
  esac
}

# case | file spoiled | how | exit status | what the run says about it (terminal or error log)
cases=(
  "level|Levels/Demo.bsp|half|1|^kovo: the run failed: Cannot create world from file .*Demo.bsp \\(Level Demo.bsp cannot be loaded: the file is missing or damaged\\)$"
  "actor|Actors/Box.act|garbage@64|1|^kovo: the run failed: Actor file .*Box.act is damaged.* \\(Actor Box.act cannot be loaded: the file is damaged\\)$"
  "enemy|Settings/zombie.ini|garbage|0|Settings file .*/Settings/zombie.ini is damaged \(line 1 holds"
  "voice|VoiceNL/CutLine1.wav|head:30|0|GetOrCreateSoundDef\( CutLine1.wav \): not a sound file"
  "profile|Settings/Player1.ini|profile|0|Settings file .*/Settings/Player1.ini is damaged \(line 1 holds"
  "spout picture|Bitmaps/blast.bmp|missing|0|Effect picture blast.bmp cannot be read: its effect draws nothing"
  "alpha map|Bitmaps/Corona_a.bmp|head:70|1|^kovo: the run failed: Bitmap file .*/Bitmaps/Corona_a.bmp cannot be read: .* \\(Bitmap Corona_a.bmp cannot be loaded: the file is missing or damaged\\)$"
  "start level|Settings/GAME.INI|sed:^StartLevelNumber=1:StartLevelNumber=9|1|^kovo: the run failed: Setting StartLevelNumber=9 of section \\[Run\\] in .*/Settings/GAME.INI names no level to start in: the game has 1 \\(NrLevels of section \\[General\\]\\)$"
  "start level zero|Settings/GAME.INI|sed:^StartLevelNumber=1:StartLevelNumber=0|1|^kovo: the run failed: Setting StartLevelNumber=0 of section \\[Run\\] in .*/Settings/GAME.INI names no level to start in: the game has 1 \\(NrLevels of section \\[General\\]\\)$"
  "start level largest|Settings/GAME.INI|sed:^StartLevelNumber=1:StartLevelNumber=2147483647|1|^kovo: the run failed: Setting StartLevelNumber=2147483647 of section \\[Run\\] in .*/Settings/GAME.INI names no level to start in: the game has 1 \\(NrLevels of section \\[General\\]\\)$"
  "start sub-level lowest|Settings/GAME.INI|sed:^StartSubLevelNumber=1:StartSubLevelNumber=-2147483648|1|^kovo: the run failed: Setting StartSubLevelNumber=-2147483648 of section \\[Run\\] in .*/Settings/GAME.INI names no sub-level to start in: Level1 has 8 \\(NrSubLevels of section \\[Level1\\]\\)$"
  "key items|Settings/GAME.INI|sed:^NrSubLevels=8:NrSubLevels=8\\nNrOfKeyItems=100000|1|^kovo: the run failed: Setting KeyItem2 of section \\[Level1\\] in .*/Settings/GAME.INI is missing or empty, as KeyItem1 is \\(NrOfKeyItems=100000\\)"
  "script link|Levels/Demo.nso|sed:PlayAmbient:PlayAmbienX|1|^kovo: the run failed: Level script .*/Levels/Demo.nso cannot be loaded: Found a NaloScript link error. NaloScript Link Error 5001 : Item not found: CKovoScriptGameObject.PlayAmbienX"
  "HUD icons lost|Settings/HudIcon.INI|missing|0|Settings file .*/Settings/HudIcon.INI is missing: the heads-up display has no icons"
  "HUD icons a folder|Settings/HudIcon.INI|folder|0|Settings file .*/Settings/HudIcon.INI is a folder, not a file: the heads-up display has no icons"
  "items lost|Settings/Items.ini|missing|0|Settings file .*/Settings/Items.ini is missing: no pick-up item scores"
  "items emptied|Settings/Items.ini|empty|0|Settings file .*/Settings/Items.ini has no key SScore in section \\[Coin\\]: a small coin scores 0"
  "clock stopped|Settings/GAME.INI|sed:^ClockSpeed=1.0:ClockSpeed=0|0|Setting ClockSpeed=0 of section \\[SubLevel1_1\\] in .*/Settings/GAME.INI would stop the sub-level's clock: 1.0 is used"
)
number=0
bad_case() { # NAME FILE HOW STATUS PATTERN: one run on the data with FILE spoiled
  local name=$1 file=$2 how=$3 status=$4 pattern=$5 folder got log errors
  ((number++ % shards == shard)) || return 0
  folder=$work/${name// /-}
  spoil "${name// /-}" "$file" "$how"
  timeout 300 "$kovo" --data "$folder" --keys "$keys" --step 20 -game >"$folder.out" 2>&1
  got=$?
  [ "$got" = 124 ] && fail "$name: the run hung"
  [ "$got" -ge 128 ] && fail "$name: the run ended by signal $((got - 128))"
  log=$folder/KovoDebug0$(tr -d '\r' <"$folder/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p').log
  errors=${log/KovoDebug/KovoError}
  # The spoiled file or setting is named.
  expect_end "$name" "$status" "$got" "$pattern" "$folder.out" "$errors"
  if [ "$status" != 0 ]; then
    [ "$(grep -c '^kovo: the run failed: ' "$folder.out")" = 1 ] || fail "$name: not one line of reason"
  fi
  # The terminal says what to fix; the program's source places stay in the logs.
  grep -E '(KovoSource|MKSource|Engine|Libs)/[^ ]*\.(cpp|h)|\.cpp \(' "$folder.out" &&
    fail "$name: the terminal names a place in the program's source"
  grep -q '^\*\* WinMain() cleanup finished \*\*' "$log" || fail "$name: the run did not end in order"
  grep -qE 'caught|Assertion fails' "$log" && fail "$name: a failed check or a caught exception: $(grep -m1 -E 'caught|Assertion fails' "$log")"
  # A run that plays on plays the route to its end.
  if [ "$status" = 0 ]; then
    grep -q '^The game ends after 851 frames of play$' "$log" || fail "$name: the route was not played to its end"
  fi
}
each_case bad_case "${cases[@]}"

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all cases of shard $shard of $shards passed"
