# The set-up the run tests of the program kovo (and of the demo tool
# kovo_demo) share. A test sources it once it has read its arguments
# ($demodata, $data):
#   . "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"

# python3 is the interpreter itself (KOVO_PYTHON, else asked once): a
# version manager's wrapper first in the PATH (as pyenv's shims) costs
# seconds at every start.
KOVO_PYTHON=${KOVO_PYTHON:-$(python3 -c 'import sys; print(sys.executable)' 2>/dev/null)}
if [ -x "$KOVO_PYTHON" ]; then python3() { "$KOVO_PYTHON" "$@"; }; fi

# pictures MEASURE PICTURE...: DemoPictures.py's measures of kovo's
# pictures (the hero's share, rain streaks, a cleared border, the shot's
# corners), one line a picture; false when it is given no picture.
demo_pictures_py="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/DemoPictures.py"
pictures() { python3 "$demo_pictures_py" "$@"; }

# fail MESSAGE: says it and counts it in $failures.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# keep_pictures PICTURE...: PNG copies of the pictures a test checked, in
# its folder of the build ($KOVO_TEST_PICTURES, which the test command sets)
# for a look at what it saw; without that folder nothing is kept.
keep_pictures() {
  [ -n "${KOVO_TEST_PICTURES:-}" ] || return 0
  pictures png "$KOVO_TEST_PICTURES" "$@" || fail "cannot keep the pictures in $KOVO_TEST_PICTURES"
}

# demo_work TAG: $work, a new temporary folder, removed at exit.
demo_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
}

# kovo_softdrv: the render driver the build's kovo loads (the test command
# names it; by hand, the build's layout finds it).
kovo_softdrv() { echo "${KOVO_SOFTDRV:-$(dirname "$kovo")/Engine/Source/Drivers/SoftDrv/SoftDrv.so}"; }

# user_work TAG: $work, a new temporary folder that every user can enter,
# removed at exit, and $user_kovo, the words that start kovo as a user
# whom a file's mode binds: the test's own user, or for root (whom no mode
# stops) the unprivileged user nobody (uid 65534, through setpriv). That
# user reaches nothing inside a private folder, and the clone with the
# build's kovo and its render driver may lie in one of mode 0700 (a root's
# home, what mktemp -d makes), as may TMPDIR. So as root $work lies in a
# folder the user nobody can enter, and $user_kovo starts a copy of kovo and
# its render driver in $work/program; the test gives its own files for that
# user modes that let it in. Root without setpriv gets an empty $user_kovo:
# the test skips those runs.
user_work() {
  local base=${TMPDIR:-/tmp} softdrv as_user=()
  if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    "${as_user[@]}" test -x "$base" || base=/tmp
  fi
  work=$(mktemp -d "$base/$1.XXXXXX") || { echo "FAIL: cannot make a work folder in $base"; exit 1; }
  trap 'chmod -R u+rwX "$work" 2>/dev/null; rm -rf "$work"' EXIT
  user_kovo=("$kovo")
  [ "$(id -u)" = 0 ] || return 0
  user_kovo=()
  [ ${#as_user[@]} -gt 0 ] || return 0
  softdrv=$(kovo_softdrv)
  mkdir "$work/program" && cp "$kovo" "$work/program/kovo" && cp "$softdrv" "$work/program/SoftDrv.so" ||
    { echo "FAIL: cannot copy kovo and $softdrv for the user nobody"; exit 1; }
  chmod a+rx "$work" "$work/program" "$work/program/kovo" "$work/program/SoftDrv.so"
  "${as_user[@]}" test -x "$work/program/kovo" ||
    { echo "FAIL: the user nobody cannot reach $work/program/kovo"; exit 1; }
  user_kovo=("${as_user[@]}" "$work/program/kovo" --drivers "$work/program")
}

# demo_tree FOLDER: FOLDER (made when missing) holds a copy of $data with
# the demo data written into it. The test command writes that tree once
# (kovo_demodata_tree, into $DEMO_TREE) and the tests copy it; a test run
# by hand writes its own. Without the data the test ends.
demo_tree() {
  mkdir -p "$1"
  if [ -n "${DEMO_TREE:-}" ]; then
    [ -f "$DEMO_TREE.written" ] || { echo "FAIL: the demo data tree $DEMO_TREE was not written"; exit 1; }
    cp -R "$DEMO_TREE/." "$1/" || { echo "FAIL: cannot copy the demo data tree"; exit 1; }
    return
  fi
  cp -R "$data/." "$1/"
  "$demodata" "$1" >"$1.demodata.out" 2>&1 ||
    { echo "FAIL: kovo_demodata exited $?"; cat "$1.demodata.out"; rm -f "$1.demodata.out"; exit 1; }
  rm -f "$1.demodata.out"
}

# demo_data: the demo data tree in $work.
demo_data() { demo_tree "$work"; }

# first_sublevel LEVEL: the episode's first sub-level plays Levels/LEVEL,
# which kovo_demodata wrote, and the run traces every shot (projectile
# trace); without the level the test ends.
first_sublevel() {
  [ -f "$work/Levels/$1" ] || { echo "FAIL: kovo_demodata wrote no Levels/$1"; exit 1; }
  sed -i "/^\[SubLevel1_1\]/,/^\[/ s/^LevelFileName=[^\r]*/LevelFileName=$1/" "$work/Settings/GAME.INI"
  grep -q "^LevelFileName=$1" "$work/Settings/GAME.INI" || { echo "FAIL: GAME.INI not pointed at $1"; exit 1; }
  sed -i 's/^\[Debug\]\r\?$/[Debug]\nDebugProjectile=1/' "$work/DAREVED.INI"
}

# episode_part LEVEL: the part of the episode's two headless runs (which
# kovo_episode_runs keeps in EPISODE_SHARED) that plays Levels/LEVEL, as the
# runs first and second in $work: NAME.log, the run's log from the load of
# that sub-level to the first frame of play after it (to the run's end for
# the last), and the pictures of its play NAME-FRAME.bmp (frames counted
# from its load); $sublevel, its section in the level structure; $load, its
# load in the run; $start, the run's frame that is its first frame of play.
# An exception, a failed check or a script the sub-level cannot find or call
# in either part counts as failed. Without the runs or the level the test
# ends.
episode_part() {
  local level=$1 shared=${EPISODE_SHARED:-} name picture k
  [ -s "$shared/first.log" ] && [ -s "$shared/second.log" ] ||
    { echo "FAIL: the episode's runs are missing in '$shared' (kovo_episode_runs plays them)"; exit 1; }
  sublevel= load=
  for k in $(seq 1 100); do
    name=$(sed -n "/^\[SubLevel1_$k\]/,/^\[/p" "$shared/settings.start/GAME.INI" | tr -d '\r' | sed -n 's/^LevelFileName=//p')
    [ "$name" = "$level" ] && { sublevel=SubLevel1_$k load=$k; break; }
  done
  [ -n "$load" ] || { echo "FAIL: no sub-level of the episode plays $level"; exit 1; }
  for name in first second; do
    awk -v load="$load" -v own="$sublevel" '
      $0 ~ "^Key script: sub-level load " load " \\(" { on = 1 }
      on && /^Frame [0-9]+ of play: in sub-level / && $7 != own { print; exit }
      on' "$shared/$name.log" >"$work/$name.log"
    for picture in "$shared/$name-${level%.bsp}-"*.bmp; do
      [ -f "$picture" ] && cp "$picture" "$work/$name-${picture##*-}"
    done
    grep -iE 'caught|Assertion fails' "$work/$name.log" | grep -qv 'Caught CKovoQuitException' &&
      fail "$name: an exception or assertion: $(grep -iE 'caught|Assertion fails' "$work/$name.log" | head -1)"
    grep -qE "Can't find script file|Can't call script event" "$work/$name.log" &&
      fail "$name: $(grep -m1 -E "Can't find script file|Can't call script event" "$work/$name.log")"
  done
  start=$(sed -n "s/^Frame \([0-9]*\) of play: in sub-level $sublevel .*/\1/p" "$work/first.log" | head -1)
  [ -n "$start" ] || { echo "FAIL: the episode did not play $sublevel ($level)"; exit 1; }
}

# each_case FUNCTION ROW...: FUNCTION called once a row of a table of
# cases, with the row's fields (split at |) as its arguments.
each_case() {
  local function=$1 row fields
  shift
  for row in "$@"; do
    IFS='|' read -r -a fields <<<"$row"
    "$function" "${fields[@]}"
  done
}

# wait_for_line FILE PATTERN PID [COUNT]: waits (two minutes at most) until
# FILE holds COUNT (default 1) lines matching the grep pattern PATTERN; false
# when the process PID ends first or the time runs out.
wait_for_line() {
  local file=$1 pattern=$2 pid=$3 count=${4:-1}
  for _ in $(seq 1 1200); do
    [ -f "$file" ] && [ "$(tr -d '\r' <"$file" | grep -c -- "$pattern")" -ge "$count" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# window_named NAME: the id of a window on $DISPLAY named NAME (WM_NAME or
# _NET_WM_NAME, which alone names SDL's message box), "" when there is
# none; $xdotool is xdotool.
window_named() {
  local id
  for id in $("$xdotool" search --classname '' 2>/dev/null); do
    [ "$("$xdotool" getwindowname "$id" 2>/dev/null)" = "$1" ] && { echo "$id"; return; }
  done
}

# wait_box PID: the id of the message box (the window named Error) once it
# shows (two minutes at most); "" when the process PID ends first.
wait_box() {
  local box
  for _ in $(seq 1 1200); do
    box=$(window_named Error)
    [ -n "$box" ] && { echo "$box"; return; }
    kill -0 "$1" 2>/dev/null || return
    sleep 0.1
  done
}

# children_of PID: the processes PID made that are still there (SDL shows
# a message box in one of its own).
children_of() { cat /proc/"$1"/task/*/children 2>/dev/null; }

# The newest debug and error logs of the data folder $work, without
# carriage returns.
demo_log_number() { tr -d '\r' <"$work/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p'; }
logof() { tr -d '\r' <"$work/KovoDebug0$(demo_log_number).log"; }
errorsof() { tr -d '\r' <"$work/KovoError0$(demo_log_number).log"; }

# keep_settings: the settings each run starts from, as they are now (a run
# leaves its scores and the hero's health in them); fresh_settings puts
# them back.
keep_settings() { rm -rf "$work/settings.start" && cp -R "$work/Settings" "$work/settings.start"; }
fresh_settings() { rm -rf "$work/Settings" && cp -R "$work/settings.start" "$work/Settings"; }

# demo_play NAME KEYS [ARG...]: one run of kovo on the data folder $work
# with the key script KEYS at a fixed clock step of 20 ms, the ARGs
# (pictures) and -game; its terminal output NAME.out and debug log NAME.log
# in $work. A run that exits other than 0, or whose log holds a caught
# exception or a failed check, is counted as failed.
demo_play() {
  local name=$1 keys=$2 status
  shift 2
  "$kovo" --data "$work" --keys "$keys" --step 20 "$@" -game >"$work/$name.out" 2>&1
  status=$?
  logof >"$work/$name.log"
  [ "$status" = 0 ] || fail "$name: kovo exited $status"
  if grep -qiE 'caught|Assertion fails' "$work/$name.log"; then fail "$name: an exception or assertion"; fi
}

# expect_end NAME WANT GOT PATTERN FILE...: the run NAME ended with the exit
# status WANT (it gave GOT), and its terminal output or logs (the FILEs)
# hold a line that matches PATTERN.
expect_end() {
  local name=$1 want=$2 got=$3 pattern=$4
  shift 4
  [ "$got" = "$want" ] || fail "$name: exit status $got, not $want; the terminal said: $(head -c 400 "$1")"
  cat "$@" 2>/dev/null | grep >/dev/null -cE -- "$pattern" ||
    fail "$name: no output line matching: $pattern; the terminal said: $(head -c 400 "$1")"
}

# bmp_count PICTURE X0 X1 Y0 Y1 CONDITION: the number of pixels of the 24-bit
# BMP picture (as --shot writes) in columns X0..X1-1 and rows Y0..Y1-1 (from
# the top) whose r, g and b (0..255) meet the Python CONDITION.
bmp_count() {
  python3 - "$@" <<'PY'
import struct, sys
picture, x0, x1, y0, y1, condition = sys.argv[1:7]
d = open(picture, 'rb').read()
off = struct.unpack_from('<I', d, 10)[0]
w, h = struct.unpack_from('<ii', d, 18)
stride = (w * 3 + 3) & ~3
test = eval('lambda r, g, b: ' + condition)
n = 0
for y in range(int(y0), int(y1)):
    row = off + (abs(h) - 1 - y if h > 0 else y) * stride
    for x in range(int(x0), int(x1)):
        b, g, r = d[row + 3 * x:row + 3 * x + 3]
        n += bool(test(r, g, b))
print(n)
PY
}

# The pixel (x, y) of a 640 x 480 picture as "R G B".
pixel() {
  od -An -tu1 -j $((54 + (479 - $3) * 1920 + $2 * 3)) -N3 "$1" | awk '{print $3, $2, $1}'
}
# Pixels of the rows y0 up to y1 (from the top of a 640 x 480 picture;
# from x0 up to x1, the whole rows by default) whose colour passes the awk
# test on r, g and b.
count_rows() {
  od -An -tu1 -v -j $((54 + (480 - $3) * 1920)) -N$((($3 - $2) * 1920)) "$1" |
    awk -v test="$4" -v x0="${5:-0}" -v x1="${6:-640}" 'BEGIN { n = 0 }
      { for (i = 1; i <= NF; i++) { v[k = c++ % 3] = $i; if (k < 2) continue; x = (c / 3 - 1) % 640
          if (x < x0 || x >= x1) continue; b = v[0]; g = v[1]; r = v[2]
          if ((test == "rain" && b > r + 40) || (test == "brick" && r > b + 30) ||
              (test == "wood" && r > g && g > b) || (test == "hero" && b > r + 40 && b > g + 40 && r < 60 && g < 60) ||
              (test == "spark" && g > r + 60 && g > b + 30) || (test == "dark" && r < 24 && g < 24 && b < 24) ||
              (test == "green" && g >= 200 && r < 60 && b < 60) || (test == "red" && r >= 200 && g < 60 && b < 60) ||
              (test == "white" && r >= 200 && g >= 200 && b >= 200) ||
              (test == "logo" && r == 224 && g == 48 && b == 48) || (test == "title" && r == 255 && g == 248 && b == 224) ||
              (test == "bar" && r == 255 && g == 128 && b == 0)) n++ } }
      END { print n }'
}
# The same for row y alone.
count_row() { count_rows "$1" "$2" "$(($2 + 1))" "$3" "${4:-0}" "${5:-640}"; }

# banner PICTURE [LEFT TOP WIDTH HEIGHT]: what is wrong with the logo's
# English row at that place of the picture (default the pages' place, 160,
# 16, 320 x 60), nothing when it shows: its top and bottom lines its plain
# red across its whole width (the source is that row alone), most of it
# red, and the title "Mirkel" on it in light letters (a tenth of the row in
# the small font's letters, their shadows beside them).
banner() {
  local left=${2:-160} top=${3:-16} width=${4:-320} height=${5:-60} right line area
  right=$((left + width)) area=$((width * height))
  for line in $((top + 1)) $((top + height - 2)); do
    [ "$(count_row "$1" "$line" logo "$left" "$right")" = "$width" ] || { echo "its line $line is not the English row's red"; return; }
  done
  [ "$(count_rows "$1" "$top" $((top + height)) logo "$left" "$right")" -ge $((area * 7 / 10)) ] ||
    echo "less than 70 percent of it is the English row's red"
  [ "$(count_rows "$1" "$top" $((top + height)) title "$left" "$right")" -ge $((area * 6 / 100)) ] ||
    echo "it shows no title"
}

# hero_shown PICTURE...: each picture shows the hero: at least 1000 pixels
# of his blue cloth (count_rows' hero test) below the heads-up display; a
# picture without him (a few dozen at most) counts as failed, and so does
# no picture at all (a choice of frames that came out empty).
hero_shown() {
  local picture cloth
  [ $# -gt 0 ] || fail "hero_shown: no picture given"
  for picture in "$@"; do
    cloth=$(count_rows "$picture" 60 480 hero)
    [ "${cloth:-0}" -ge 1000 ] 2>/dev/null ||
      fail "the hero is not in the picture ${picture##*/} (${cloth:-no} pixels of his cloth)"
  done
}
