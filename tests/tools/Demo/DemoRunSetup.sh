# The set-up the demo program's run tests share. A test sources it once it
# has read its arguments ($demodata, $data):
#   . "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"

# python3 is the interpreter itself (KOVO_PYTHON, else asked once): a
# version manager's wrapper first in the PATH (as pyenv's shims) costs
# seconds at every start.
KOVO_PYTHON=${KOVO_PYTHON:-$(python3 -c 'import sys; print(sys.executable)' 2>/dev/null)}
if [ -x "$KOVO_PYTHON" ]; then python3() { "$KOVO_PYTHON" "$@"; }; fi

# pictures MEASURE PICTURE...: DemoPictures.py's measures of kovo's
# pictures (the hero's share, rain streaks, a cleared border, the shot's
# corners), one line a picture.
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
