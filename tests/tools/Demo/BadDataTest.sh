#!/usr/bin/env bash
# kovo on damaged copies of the demo data: each case spoils one file the demo
# route reads, and the run must name that file (terminal or error log) and
# either play on to its end or end in order with a one-line reason; never a
# crash, a failed check or a hang.
#   BadDataTest.sh KOVO_DEMODATA KOVO DATA_FOLDER KEYS
set -uo pipefail
demodata=$1 kovo=$2 data=$3 keys=$4
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-bad-data

demo_tree "$work/good"
# The same bytes at every run: awk's generator with a fixed seed.
garbage() { LC_ALL=C awk -v n="$1" -v s="$2" 'BEGIN { srand(s); for (i = 0; i < n; i++) printf "%c", int(rand() * 256) }'; }
spoil() { # CASE FILE: a fresh copy of the data with FILE spoiled as CASE says
  local folder=$work/$1 file=$work/$1/$2
  rm -rf "$folder" && cp -R "$work/good" "$folder"
  case $1 in
    level) head -c $(($(stat -c %s "$file") / 2)) "$work/good/$2" >"$file" ;;
    actor) garbage 256 1 | dd of="$file" bs=1 seek=64 conv=notrunc status=none ;;
    enemy) garbage 4096 2 >"$file" ;;
    voice) head -c 30 "$work/good/$2" >"$file" ;;
    profile) { garbage 600 3; head -c 300 /dev/zero; garbage 300 4; } >"$file" ;;
  esac
}

# case | file spoiled | exit status | what the run says about it (terminal or error log)
cases=(
  "level|Levels/Demo.bsp|1|^kovo: the run failed: Cannot create world from file .*Demo.bsp \\(Level Demo.bsp cannot be loaded: the file is missing or damaged\\)$"
  "actor|Actors/Box.act|1|^kovo: the run failed: Actor file .*Box.act is damaged.* \\(Actor Box.act cannot be loaded: the file is damaged\\)$"
  "enemy|Settings/zombie.ini|0|Settings file .*/Settings/zombie.ini is damaged \(line 1 holds"
  "voice|VoiceNL/CutLine1.wav|0|GetOrCreateSoundDef\( CutLine1.wav \): not a sound file"
  "profile|Settings/Player1.ini|0|Settings file .*/Settings/Player1.ini is damaged \(line 1 holds"
)
bad_case() { # NAME FILE STATUS PATTERN: one run on the data with FILE spoiled
  local name=$1 file=$2 status=$3 pattern=$4 folder=$work/$1 got number log errors
  spoil "$name" "$file"
  timeout 300 "$kovo" --data "$folder" --keys "$keys" --step 20 -game >"$folder.out" 2>&1
  got=$?
  [ "$got" = 124 ] && fail "$name: the run hung"
  [ "$got" -ge 128 ] && fail "$name: the run ended by signal $((got - 128))"
  number=$(tr -d '\r' <"$folder/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p')
  log=$folder/KovoDebug0$number.log errors=$folder/KovoError0$number.log
  # The spoiled file is named ($file).
  expect_end "$name" "$status" "$got" "$pattern" "$folder.out" "$errors"
  if [ "$status" != 0 ]; then
    [ "$(grep -c '^kovo: the run failed: ' "$folder.out")" = 1 ] || fail "$name: not one line of reason"
  fi
  grep -q '^\*\* WinMain() cleanup finished \*\*' "$log" || fail "$name: the run did not end in order"
  grep -qE 'caught|Assertion fails' "$log" && fail "$name: a failed check or a caught exception: $(grep -m1 -E 'caught|Assertion fails' "$log")"
}
each_case bad_case "${cases[@]}"

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all cases passed"
