#!/usr/bin/env bash
# Runs the tools on mistaken command lines and bad files, in a temporary
# folder, and checks the exit status, the message and that nothing stray is
# written.
#   ToolCommandsTest.sh WAVWRITER RENDERSHOT LEVELWRITER DEMODATA UNITBUILDER ACTORWRITER DEMO
#                       BOXROOM_LEVEL SOURCE_DIR BUILD_DIR
set -uo pipefail
wavwriter=$1 rendershot=$2 levelwriter=$3 demodata=$4 unitbuilder=$5 actorwriter=$6 demo=$7
boxroom=$8 source=$9 build=${10}
work=$(mktemp -d "${TMPDIR:-/tmp}/kovo-tool-commands.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run STATUS PATTERN COMMAND...: the command exits STATUS and prints (on
# stdout or stderr) a line matching the extended regular expression PATTERN
# (an empty PATTERN checks only the status).
run() {
  local want=$1 pattern=$2
  shift 2
  "$@" >out.txt 2>&1
  local status=$?
  [ "$status" = "$want" ] || fail "$(basename "$1") ${*:2}: exit $status, not $want; $(head -c 400 out.txt)"
  [ -z "$pattern" ] || grep -qE -- "$pattern" out.txt || fail "$(basename "$1") ${*:2}: no line matching '$pattern' in: $(head -c 400 out.txt)"
}

# Every tool answers --help with its usage on stdout and exit 0, names
# itself without the build's folders, and writes no file named --help.
for tool in "$wavwriter" "$rendershot" "$levelwriter" "$demodata" "$unitbuilder" "$actorwriter" "$demo"; do
  name=$(basename "$tool")
  "$tool" --help >help.txt 2>help.err
  status=$?
  [ "$status" = 0 ] || fail "$name --help exited $status"
  grep -q "^usage: $name " help.txt || fail "$name --help printed no usage naming $name: $(head -c 200 help.txt help.err)"
  if grep -qF -e "$source" -e "$build" help.txt; then fail "$name --help shows a build-time path"; fi
  "$tool" >usage.txt 2>&1
  status=$?
  [ "$status" = 2 ] || fail "$name without arguments exited $status, not 2"
  if grep -qF -e "$source" -e "$build" usage.txt; then fail "$name's usage shows a build-time path"; fi
done
[ ! -e ./--help ] || fail "a tool wrote a file named --help"

# Output names that look like options are refused, not written.
run 2 '^usage: kovo_wavwriter' "$wavwriter" -x.wav
run 2 '^usage: kovo_levelwriter' "$levelwriter" "$boxroom" --out
run 2 '^usage: kovo_actorwriter' "$actorwriter" -box.act
[ -z "$(ls -A | grep -v -e '^out.txt$' -e '^help' -e '^usage.txt$')" ] || fail "option-like names were written: $(ls -A)"

# Numbers that do not parse are named, not taken as 0.
run 2 "^kovo_wavwriter: HERTZ must be a number, not 'abc'$" "$wavwriter" tone.wav abc
run 2 "^kovo_wavwriter: SECONDS must be a number, not '1s'$" "$wavwriter" tone.wav 440 1s
run 2 "^kovo_wavwriter: HERTZ must lie above 0" "$wavwriter" tone.wav 0
run 2 "^kovo_wavwriter: BITS must be 8 or 16$" "$wavwriter" tone.wav 440 1 22050 12
[ ! -e tone.wav ] || fail "kovo_wavwriter wrote a file from bad numbers"
run 0 '' "$wavwriter" tone.wav 220 0.5 11025 8 2
[ -s tone.wav ] || fail "kovo_wavwriter wrote no tone from good numbers"

# kovo_rendershot: camera numbers, NaN and infinity, a folder for a world,
# and an output it cannot write.
"$levelwriter" "$boxroom" box.bsp || fail "kovo_levelwriter could not write box.bsp"
run 2 "^kovo_rendershot: Z must be a number, not 'abc'$" "$rendershot" box.bsp shot.bmp 10 20 abc
run 2 "^kovo_rendershot: X must be a number, not 'nan'$" "$rendershot" box.bsp shot.bmp nan 20 30
run 2 "^kovo_rendershot: YAW must be a number, not 'inf'$" "$rendershot" box.bsp shot.bmp 1 2 3 inf
run 2 "^kovo_rendershot: PITCH is out of range: 1e40$" "$rendershot" box.bsp shot.bmp 1 2 3 0 1e40
[ ! -e shot.bmp ] || fail "kovo_rendershot rendered from bad camera numbers"
mkdir -p Folder
run 1 "^kovo_rendershot: Folder is a folder, not a file$" "$rendershot" Folder shot.bmp
run 1 "^kovo_rendershot: cannot write NoFolder/shot.bmp: its folder NoFolder does not exist$" \
  "$rendershot" box.bsp NoFolder/shot.bmp
run 1 "^kovo_rendershot: cannot write Folder: it is a folder$" "$rendershot" box.bsp Folder
run 0 '^shot\.bmp: 640 x 480 from \(192, 32, 192\)' "$rendershot" box.bsp shot.bmp
run 0 '^shot2\.bmp: 640 x 480 from \(-5, 40, 100\), yaw 90' "$rendershot" box.bsp shot2.bmp -5 40 100 90

# Lights past the stated limit are refused at once, not lit for hours.
{ echo 'room 0 0 0 256 256 256'; for i in $(seq 10001); do echo "light 128 128 128 255 255 255 10"; done; } >Lights.level
run 1 "^kovo_levelwriter: Lights\.level: more than 10000 lights$" "$levelwriter" Lights.level lights.bsp

# Folders and empty names as input or output.
run 1 "^kovo_levelwriter: 'Folder' is a folder, not a file$" "$levelwriter" Folder out.bsp
run 2 '^usage: kovo_unitbuilder' "$unitbuilder" ""
run 2 '^usage: kovo_demodata' "$demodata" ""

# A level error names the description once.
printf 'room 0 0 0 10 10\n' >Bad.level
run 1 "^kovo_demodata: Bad\.level: line 1: " "$demodata" Data Bad.level
grep -q 'Bad\.level.*Bad\.level' out.txt && fail "kovo_demodata names the description twice: $(cat out.txt)"

if [ "$failures" != 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "tool commands: help, refused names and numbers, bad input and output all reported"
