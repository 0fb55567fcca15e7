#!/usr/bin/env bash
# The program kovo as a user meets it: its command line, the exit status, the
# one line on stderr that names what went wrong, the data folder's check
# before anything is written, and the ordered end on SIGINT and SIGTERM.
#   KovoCommandLineTest.sh KOVO_DEMODATA KOVO DATA_FOLDER
set -uo pipefail
demodata=$1 kovo=$2 data=$3
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
user_work kovo-cmdline-test

# The demo data in a folder whose path holds spaces.
game="$work/data with spaces"
mkdir -p "$work/empty"
demo_tree "$game"
# The shipped settings alone: no levels yet.
mkdir -p "$work/shipped"
cp -R "$data/." "$work/shipped/"
head -c 300 /dev/zero | tr '\0' 'x' >"$game/Levels/Broken.bsp"
printf 'game 5 F12\n' >"$work/quit.keys"
# Settings that name a level outside the data folder, by a relative path and
# an absolute one: refused before the run would write the level's caches and
# logs beside it.
for name in outside absolute; do
  mkdir -p "$work/$name/Settings" "$work/level-$name"
  cp "$game/DAREVED.INI" "$work/$name/"
  printf 'evil' >"$work/level-$name/Evil.bsp"
done
sed 's|^LevelFileName=Demo.bsp|LevelFileName=..\\level-outside\\Evil.bsp|' "$game/Settings/GAME.INI" >"$work/outside/Settings/GAME.INI"
sed "s|^LevelFileName=Demo.bsp|LevelFileName=$work/level-absolute/Evil.bsp|" "$game/Settings/GAME.INI" >"$work/absolute/Settings/GAME.INI"
printf '# quits\ngame 5 F12\npress 6 Up\n' >"$work/garbage.keys"
printf 'game 5 NoSuchKey\n' >"$work/badname.keys"
mkdir -p "$work/keys-folder"

number() { tr -d '\r' <"$1/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p'; }
snapshot() { (cd "$1" && find . -type f -exec md5sum {} + | sort); }

# NAME | STATUS | PATTERN the output (stdout and stderr) must hold | ARGUMENTS
# (words; @GAME is the demo data folder, @WORK the work folder). The played
# run comes first, on the data as shipped.
cases=(
  "played|0|^kovo: ended in order; logs: .*/data with spaces/KovoDebug0[1-5]\.log|--data @GAME --keys @WORK/quit.keys -game"
  "help|0|^usage: kovo |-h"
  "help-question|0|^usage: kovo |-?"
  "help-long|0|^usage: kovo |--help"
  "help-and-run|0|^usage: kovo |--data @GAME --keys @WORK/quit.keys -h -game"
  "no-data|1|^kovo: the data folder holds no DAREVED.INI .*kovo_demodata|--data @WORK/empty -game"
  "no-levels|1|^kovo: Settings/GAME.INI names no level file \(LevelFileName\), and Levels/Level1_1.bsp .* is missing: .*kovo_demodata|--data @WORK/shipped -game"
  "level-outside|1|^kovo: LevelFileName '.*level-outside.Evil.bsp' of section SubLevel1_1 in Settings/GAME.INI lies outside the data folder|--data @WORK/outside -game"
  "level-absolute-outside|1|^kovo: LevelFileName '.*/level-absolute/Evil.bsp' of section SubLevel1_1 in Settings/GAME.INI lies outside the data folder|--data @WORK/absolute -game"
  "no-folder|1|^kovo: cannot enter the data folder '.*/nowhere'|--data @WORK/nowhere -game"
  "missing-level|1|^kovo: the level file Levels/Missing.bsp does not exist|--data @GAME -map Missing"
  "missing-file|1|^kovo: the level file .*Nothing.bsp does not exist|--data @GAME -file Levels/Nothing.bsp"
  "broken-level|1|^kovo: the run failed: Cannot create world from file Levels.Broken.bsp|--data @GAME --keys @WORK/quit.keys -map Broken"
  "failed-factory|1|^kovo: the run failed: no game today$|--data @GAME --fail-game-factory no#game#today -game"
  "unknown-long|2|^kovo: unknown option '--bogus'|--data @GAME --bogus -game"
  "unknown-short|2|^kovo: unknown option '-bogus'|--data @GAME -bogus"
  "stray-word|2|^kovo: unexpected word 'stray'|--data @GAME -game stray"
  "step-word|2|^kovo: --step must be a whole number .* not 'abc'|--data @GAME --step abc -game"
  "step-zero|2|^kovo: --step must be a whole number .* not '0'|--data @GAME --step 0 -game"
  "step-large|2|^kovo: --step must be a whole number .* not '1001'|--data @GAME --step 1001 -game"
  "step-fraction|2|^kovo: --step must be a whole number .* not '2.5'|--data @GAME --step 2.5 -game"
  "step-last|2|^kovo: --step must be followed by|--data @GAME -game --step"
  "shot-no-file|2|^kovo: --shot must be followed by a frame number and a file|--data @GAME --shot 10"
  "shot-word|2|^kovo: --shot: the frame must be a whole number .* not 'ten'|--data @GAME --shot ten @WORK/a.bmp -game"
  "shot-of-zero|2|^kovo: --shot: the frame must be .*, or K:N with a sub-level load K from 1 to 100, not '0:10'|--data @GAME --shot 0:10 @WORK/a.bmp -game"
  "shot-of-word|2|^kovo: --shot: the frame must be .* not '2:x'|--data @GAME --shot 2:x @WORK/a.bmp -game"
  "shot-pass-of|2|^kovo: --shot-pass: the pass must be .*, or K:N with a results page K from 1 to 100, not '101:5'|--data @GAME --shot-pass 101:5 @WORK/a.bmp -game"
  "shot-load-zero|2|^kovo: --shot-load: the load must be a whole number from 1 to 100, not '0'|--data @GAME --shot-load 0 @WORK/a.bmp -game"
  "shot-load-no-file|2|^kovo: --shot-load must be followed by a load number and a file|--data @GAME --shot-load 2"
  "shot-pass-word|2|^kovo: --shot-pass: the pass must be a whole number .* not '-3'|--data @GAME --shot-pass -3 @WORK/a.bmp -game"
  "shot-pass-no-file|2|^kovo: --shot-pass must be followed by a pass number and a file|--data @GAME --shot-pass 10"
  "shot-folder|2|^kovo: --shot 10 '.*/missing/a.bmp': the folder '.*/missing' does not exist|--data @GAME --shot 10 @WORK/missing/a.bmp -game"
  "shot-too-many|2|^kovo: --shot: at most 200 pictures |--data @GAME $(for n in $(seq 0 200); do echo -n "--shot $n @WORK/a.bmp "; done)-game"
  "gamma-word|2|^kovo: '-gamma' must be followed by a number .* not 'abc'|--data @GAME -gamma abc -game"
  "gamma-last|2|^kovo: '-gamma' must be followed by a number|--data @GAME -game -gamma"
  "map-last|2|^kovo: '-map' must be followed by a level name|--data @GAME -map"
  "map-option|2|^kovo: '-map' must be followed by a level name, not the option '-game'|--data @GAME -map -game"
  "data-option|2|^kovo: --data '-game': a name that is empty or starts with '-'|--data -game"
  "keys-missing|2|^kovo: key script '.*/none.keys', cannot be read|--data @GAME --keys @WORK/none.keys -game"
  "keys-folder|2|^kovo: key script '.*/keys-folder', is a folder|--data @GAME --keys @WORK/keys-folder -game"
  "keys-garbage|2|^kovo: key script '.*/garbage.keys', line 3: |--data @GAME --keys @WORK/garbage.keys -game"
  "keys-name|2|^kovo: key script '.*/badname.keys', line 1: no key named 'NoSuchKey'|--data @GAME --keys @WORK/badname.keys -game"
  # The command line, the key script with it, is checked before the data
  # folder; only the key names wait for the data's key table.
  "keys-missing-no-data|2|^kovo: key script '.*/none.keys', cannot be read|--data @WORK/empty --keys @WORK/none.keys -game"
  "keys-garbage-no-data|2|^kovo: key script '.*/garbage.keys', line 3: |--data @WORK/empty --keys @WORK/garbage.keys -game"
  "keys-missing-no-folder|2|^kovo: key script '.*/none.keys', cannot be read|--data @WORK/nowhere --keys @WORK/none.keys -game"
  "keys-name-no-data|1|^kovo: the data folder holds no DAREVED.INI|--data @WORK/empty --keys @WORK/badname.keys -game"
)

command_case() { # NAME STATUS PATTERN WORDS: one run of kovo with the WORDS
  local name=$1 status=$2 pattern=$3 words=${4:-} word args=() before errors problems
  for word in $words; do
    word=${word//@GAME/$game}
    word=${word//@WORK/$work}
    args+=("${word//#/ }")
  done
  before=$(snapshot "$game")
  "$kovo" "${args[@]}" >"$work/$name.out" 2>"$work/$name.err"
  expect_end "$name" "$status" $? "$pattern" "$work/$name.out" "$work/$name.err"
  # One line on stderr says what went wrong.
  [ "$status" = 0 ] || [ "$(grep -c '^kovo: ' "$work/$name.err")" = 1 ] || fail "$name: not exactly one line on stderr"
  if [ "$status" = 2 ]; then
    [ "$before" = "$(snapshot "$game")" ] || fail "$name: a wrong command line wrote into the data folder"
  fi
  if [ "$name" = played ]; then
    # The shipped settings are valid: the run's error log holds no problem.
    errors=$(sed -n 's/^kovo: ended in order; logs: .*, \(.*KovoError0[1-5]\.log\)$/\1/p' "$work/played.out")
    [ -s "$errors" ] || fail "played: the error log is not named"
    problems=$(tr -d '\r' <"$errors" | grep -v -e '^$' -e '^Start run ')
    [ -z "$problems" ] || fail "played: the error log holds: $problems"
  fi
}
each_case command_case "${cases[@]}"
# A video driver that cannot start is named, with the driver's own reason.
SDL_VIDEODRIVER=nosuch "$kovo" --data "$game" --keys "$work/quit.keys" -game >"$work/no-video.out" 2>"$work/no-video.err"
expect_end no-video 1 $? "^kovo: the run failed: CreateWindowEx\\(\\) fails: the video driver 'nosuch' does not start \\(nosuch not available\\)" \
  "$work/no-video.err"
# A failed start says why on one line besides the message box, and where the
# full logs are.
grep -q '^\[MessageBox\] : Er is een onverwachte fout opgetreden in Mirkel Wolkenslot\.' "$work/failed-factory.err" ||
  fail "failed-factory: no message box"
grep -q '^kovo: ended after a failure; logs: ' "$work/broken-level.out" || fail "broken-level: the logs are not named"
# The usage among other options goes to the terminal and into the debug log.
grep -rlq -- '-map <<file>>' "$game"/KovoDebug0*.log || fail "help-and-run: the usage is not in a debug log"
# A folder without the game's data gets nothing written into it.
[ -z "$(ls -A "$work/empty")" ] || fail "no-data: files were written: $(ls -A "$work/empty")"
[ ! -e "$work/shipped/KovoDebug01.log" ] && cmp -s "$data/DAREVED.INI" "$work/shipped/DAREVED.INI" ||
  fail "no-levels: the shipped settings were written"
# What the program itself says on the terminal, without the sanitizers'
# leak-suppression summary.
own_lines() { grep -v -e '^-----' -e '^Suppressions' -e '^ *[0-9]* *[0-9]* lib' -e '^  count' -e '^$' "$@"; }
# A played run's terminal output fits on a screen.
[ "$(own_lines "$work/played.out" "$work/played.err" | grep -c .)" -le 10 ] ||
  fail "played: more than 10 lines on the terminal"

# Started as a new user does, without a display and without a video driver
# chosen: the terminal holds the program's own lines alone, in their order
# (stdout and stderr together, as a terminal shows them): no word from the
# platform's libraries, and the level viewer says why it has nothing to
# show; its dialog's answer is in the debug log.
# NAME | ARGUMENTS | the lines' patterns in order, split at ';'
plain_cases=(
  "plain-played|--keys @WORK/quit.keys -game|^kovo: no display: running headless until the key script quits;^kovo: ended in order. logs: "
  "plain-viewer||^kovo: no display: the level viewer's open-file dialog answers cancel, so there is no level to view \\(-map NAME or -file PATH names one;^kovo: ended in order. logs: "
)
plain_case() { # NAME WORDS PATTERNS
  local name=$1 words=$2 word args=() patterns i=0 line
  for word in $words; do args+=("${word//@WORK/$work}"); done
  env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u XDG_RUNTIME_DIR \
    "$kovo" --data "$game" "${args[@]}" >"$work/$name.out" 2>&1
  expect_end "$name" 0 $? "^kovo: ended in order" "$work/$name.out"
  IFS=';' read -r -a patterns <<<"$3"
  [ "$(own_lines "$work/$name.out" | grep -c .)" = "${#patterns[@]}" ] ||
    fail "$name: the terminal holds other lines than the program's ${#patterns[@]}: $(own_lines "$work/$name.out" | head -5)"
  while IFS= read -r line; do
    [ "$i" -lt "${#patterns[@]}" ] && ! grep -qE -- "${patterns[$i]}" <<<"$line" &&
      fail "$name: line $((i + 1)) is '$line', not /${patterns[$i]}/"
    i=$((i + 1))
  done < <(own_lines "$work/$name.out")
}
each_case plain_case "${plain_cases[@]}"
grep -q '^SelectLevelFile(): dialog [0-9]* cannot be shown (no display); answering cancel$' "$game/KovoDebug0$(number "$game").log" ||
  fail "plain-viewer: the debug log does not say why the dialog answered cancel"

# A run that goes on past a problem says so, with the first report.
sed -i 's/^Quality=.*$/Quality=9\r/' "$game/Settings/Player1.ini"
"$kovo" --data "$game" --keys "$work/quit.keys" -game >"$work/problem.out" 2>&1
got=$?
[ "$got" = 0 ] || fail "problem: exit status $got, not 0"
grep -q '^kovo: the error log holds 1 report; the first: DisplayQuality setting out of range$' "$work/problem.out" ||
  fail "problem: the terminal does not name the error log's report"

# A read-only data folder (a game installed read-only): the game plays, is
# told once that nothing is saved, and nothing is written. As root the
# folder's mode does not stop writes, so the run is made as nobody there.
readonly_folder="$work/readonly"
cp -R "$game/." "$readonly_folder/"
mkdir -p "$work/shots"
chmod -R a+rX "$work"
chmod a+rwx "$work/shots"
chmod -R a-w "$readonly_folder"
before=$(snapshot "$readonly_folder")
if [ ${#user_kovo[@]} -gt 0 ]; then
  "${user_kovo[@]}" --data "$readonly_folder" --keys "$work/quit.keys" --shot 3 "$work/shots/readonly.bmp" \
    -game >"$work/readonly.out" 2>&1
  got=$?
  [ "$got" = 0 ] || fail "readonly: exit status $got, not 0"
  [ "$(grep -c "^kovo: the data folder cannot be written (Permission denied): the game plays, but its settings and logs are not saved" "$work/readonly.out")" = 1 ] ||
    fail "readonly: not one line saying that nothing is saved"
  [ -s "$work/shots/readonly.bmp" ] || fail "readonly: no picture of the third frame of play"
  grep -q '^kovo: ended in order; no logs' "$work/readonly.out" || fail "readonly: the run did not end in order"
  [ "$before" = "$(snapshot "$readonly_folder")" ] || fail "readonly: files were written"
else
  echo "readonly: skipped (root without setpriv)"
fi

# Signals end a run in order: the shut-down, "End run", 128 + the signal.
logline() { grep -q -- "$2" "$game/KovoDebug0$1.log" 2>/dev/null; }
signal_run() { # NAME SIGNAL WAIT-FOR ARGS...: waits for a debug log line, then signals
  local name=$1 signal=$2 waitfor=$3
  shift 3
  local next=$(( $(number "$game") % 5 + 1 ))
  rm -f "$game/KovoDebug0$next.log"
  "$kovo" --data "$game" "$@" >"$work/$name.out" 2>&1 &
  local pid=$! found=0
  for _ in $(seq 1 3000); do
    logline "$next" "$waitfor" && { found=1; break; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ "$found" = 1 ] || fail "$name: the run never logged: $waitfor"
  kill -s "$signal" "$pid"
  wait "$pid"
  echo $? >"$work/$name.status"
  tr -d '\r' <"$game/KovoDebug0$next.log" >"$work/$name.log"
}
# signal_case NAME|SIGNAL|LONG FADE|WAIT FOR|STATUS|LINE|LINE|ARGS: the
# signal comes once the debug log holds WAIT FOR; the state named LONG FADE
# (none: as shipped) fades in and out for 100 s, so its fade is there when the
# signal comes. The run ends in order with STATUS, and its log holds the
# signal's line, the shut-down and both LINEs.
cp "$game/DAREVED.INI" "$work/DAREVED.start"
signal_case() {
  local name=$1 signal=$2 fade=$3 waitfor=$4 status=$5 line1=$6 line2=$7 args=$8
  local logs=$(number "$game")
  cp "$work/DAREVED.start" "$game/DAREVED.INI"
  sed -i "s/^DebugFileNumber=[^\r]*/DebugFileNumber=$logs/; s/^\[Debug\]\r\?$/[Debug]\nDebugGameState=1\nDebugLoading=1/" \
    "$game/DAREVED.INI"
  if [ -n "$fade" ]; then
    awk -v s="[$fade]" '/^\[/ { section = $0 } index(section, s) == 1 && /^Fade(In|Out)Time=/ { sub(/=.*/, "=100000.0\r") } { print }' \
      "$game/DAREVED.INI" >"$work/DAREVED.INI" && cp "$work/DAREVED.INI" "$game/DAREVED.INI"
    grep -q '^FadeInTime=100000.0' "$game/DAREVED.INI" || fail "$name: the fade of $fade was not made long"
  fi
  # shellcheck disable=SC2086
  signal_run "$name" "$signal" "$waitfor" $args
  [ "$(cat "$work/$name.status")" = "$status" ] || fail "$name: exit status $(cat "$work/$name.status"), not $status"
  grep -q "^Signal $((status - 128)) (SIG$signal): quitting\$" "$work/$name.log" || fail "$name: the signal is not logged"
  grep -q '^\*\* WinMain() cleanup finished \*\*$' "$work/$name.log" || fail "$name: no ordered shut-down"
  grep -q '^End run ' "$work/$name.log" || fail "$name: no End run"
  grep -qiE 'caught (CNalo|VC|unknown)|Assertion fails' "$work/$name.log" && fail "$name: a failure was caught"
  for line in "$line1" "$line2"; do
    [ -z "$line" ] || grep -qE "$line" "$work/$name.log" || fail "$name: no log line matching $line"
  done
}
# In play (the level viewer runs until the signal comes); while the loading
# screen fades in; while the sub-level loads (its actors preloaded); while
# play fades in. A quit outside the run loop ends through the quit exception.
each_case signal_case \
  "sigint|INT||the player is at |130|^The game ends after [1-9][0-9]* frames of play$||--step 20 -map Demo" \
  "sigterm|TERM|GS_LOADING|SetCurrentState( GS_LOADING )|143|^Caught CKovoQuitException$|^The game ends after 0 frames of play$|-game" \
  "sigint-loading|INT||Preload Actor |130|^Caught CKovoQuitException$|^The game ends after 0 frames of play$|-game" \
  "sigint-fade|INT|GS_GAME|FadeInCurrentState() : must fade in GS_GAME|130|^Caught CKovoQuitException$||-game"
grep -q '^kovo: no display: running headless' "$work/sigint.out" || fail "sigint: no word that the run is headless"

if [ "$failures" != 0 ]; then
  for f in "$work"/*.out "$work"/*.err; do
    [ -s "$f" ] && { echo "----- $(basename "$f") -----"; tail -8 "$f"; }
  done
  exit 1
fi
echo "kovo command line: ${#cases[@]} cases, ${#plain_cases[@]} runs without a display, a read-only data folder played, signals in play, loading and fades"
