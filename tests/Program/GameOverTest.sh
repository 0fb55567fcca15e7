#!/usr/bin/env bash
# Game over in kovo on the demo data: a hero with no life to spare dies in
# the pit, the retry question opens over the frozen game with Yes chosen, a
# step right chooses No and one left Yes again; Jump answers Yes and the
# sub-level starts again; the hero dies there once more and the second
# question, answered No, ends the game in order. Run twice, the second time
# with pictures of the first question, which must show the chosen button lit;
# then once more, ended by SIGTERM while the question waits.
#   GameOverTest.sh KOVO_DEMODATA KOVO DATA_FOLDER
set -uo pipefail
demodata=$1 kovo=$2 data=$3
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-game-over

demo_data
# No life to spare: the first death is the last.
sed -i 's/^\[Player\]\r\?$/&\nLife=0/' "$work/Settings/Player1.ini"
grep -q '^Life=0' "$work/Settings/Player1.ini" || fail "the profile holds no Life=0"
keep_settings
# Into the pit from the start (as tools/demo/DemoMoves.keys goes), in both
# plays of the sub-level.
printf 'game 6 Right 150\ngame 170 Right 20\ngame 280 Right 60\n' >"$work/pit.keys"
cat >"$work/over.keys" <<'EOF'
sublevel 1 pit.keys
retry 1 5 Right
retry 1 10 Left
retry 1 20 Space
sublevel 2 pit.keys
retry 2 10 Right
retry 2 20 Space
# Only when no question ends the game first.
game 1500 F12
EOF

run() { # NAME [ARG...]: one run from the same settings, ended by the second answer
  fresh_settings
  timeout 600 "$kovo" --data "$work" --keys "$work/over.keys" --step 20 "${@:2}" -game >"$work/$1.out" 2>&1
  local status=$?
  logof >"$work/$1.log"
  [ "$status" = 0 ] || fail "$1: kovo exited $status: $(head -c 300 "$work/$1.out")"
  grep -q '^End run ' "$work/$1.log" || fail "$1: the run did not end in order"
  grep -qiE 'caught|Assertion fails' "$work/$1.log" && fail "$1: $(grep -m1 -iE 'caught|Assertion fails' "$work/$1.log")"
}
run first
log=$work/first.log
# The story in order: question 1 answered Yes, the sub-level again, question
# 2 answered No, the end of the game with no life left.
story=$(grep -E '^Key script: (retry question|sub-level load)|^The retry question is answered|^The game ends after|^The run ends with' "$log" |
  sed -e 's/ (pass [0-9]*)$//' -e 's/ at pass [0-9]*$//' -e 's/ after [0-9]* frames of play//' -e 's/ with \(-*[0-9]* lives\).*/ with \1/')
want="Key script: sub-level load 1 (SubLevel1_1)
Key script: retry question 1 begins
The retry question is answered 1 (try the sub-level again)
Key script: sub-level load 2 (SubLevel1_1)
Key script: retry question 2 begins
The retry question is answered 0 (end the game)
The game ends
The run ends with -1 lives"
[ "$story" = "$want" ] || fail "the run went otherwise: $(echo "$story" | tr '\n' '|')"
# The second life was played: the hero walked again after the restart.
frames=$(sed -n 's/^The game ends after \([0-9]*\) frames of play$/\1/p' "$log")
[ "${frames:-0}" -gt 800 ] || fail "too few frames of play for two lives: ${frames:-none}"

# Pictures of the first question: at its opening (Yes chosen), after the
# step right (No) and after the step left (Yes again).
opened=$(sed -n 's/^Key script: retry question 1 begins (pass \([0-9]*\))$/\1/p' "$log")
if [ -n "$opened" ]; then
  run second --shot-pass $((opened + 3)) "$work/open.bmp" --shot-pass $((opened + 8)) "$work/right.bmp" \
    --shot-pass $((opened + 15)) "$work/left.bmp"
  [ "$(grep -E '^Key script: retry|^The retry' "$work/second.log")" = "$(grep -E '^Key script: retry|^The retry' "$log")" ] ||
    fail "the runs differ"
  # Lit pixels of the Yes and the No button (the demo's Retry.ini puts them
  # at x 160-288 and 352-480, y 300-348 of the 640 x 480 picture): the chosen
  # one shows its lower, bright picture.
  buttons() { # PICTURE: "yes no" counts of bright pixels
    echo "$(bmp_count "$1" 165 283 305 345 'max(r, g, b) > 200') $(bmp_count "$1" 357 475 305 345 'max(r, g, b) > 200')"
  }
  for shot in open:yes right:no left:yes; do
    read -r yes no <<<"$(buttons "$work/${shot%%:*}.bmp")"
    case ${shot#*:} in
      yes) [ "${yes:-0}" -gt 3000 ] && [ "${no:-1}" -lt 100 ] ;;
      no) [ "${no:-0}" -gt 3000 ] && [ "${yes:-1}" -lt 100 ] ;;
    esac || fail "the question ${shot%%:*} does not show ${shot#*:} chosen: bright pixels ${yes:-none} Yes, ${no:-none} No"
  done
  # The logo with its title heads the question's panel (at 200..440,
  # 98..143) and leaves the heads-up display over the frozen game in sight:
  # the score's yellow icon at 440..456, 10..26 and the lower part of its
  # first white digit at 460..476, 16..26 (the logo once stood there).
  wrong=$(banner "$work/open.bmp" 200 98 240 45); [ -z "$wrong" ] || fail "the retry page's logo: $wrong"
  [ "$(pixel "$work/open.bmp" 448 20)" = "255 255 0" ] ||
    fail "the retry page covers the score's icon: $(pixel "$work/open.bmp" 448 20) at 448, 20"
  [ "$(count_rows "$work/open.bmp" 16 26 white 460 476)" -gt 10 ] || fail "the retry page covers the score"
  # A stop signal while the question waits for its answer ends the run in
  # order (the question does not hold it): sent once the picture of its
  # fifth pass is written.
  fresh_settings
  printf 'sublevel 1 pit.keys\n' >"$work/open.keys"
  "$kovo" --data "$work" --keys "$work/open.keys" --step 20 --shot-pass $((opened + 5)) "$work/waiting.bmp" -game \
    >"$work/signal.out" 2>&1 &
  pid=$!
  for ((i = 0; i < 3000; i++)); do
    [ -s "$work/waiting.bmp" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  logof >"$work/signal.log"
  [ "$status" = 143 ] || fail "signal: kovo exited $status, not 143: $(head -c 300 "$work/signal.out")"
  grep -q '^The retry question is answered 0 (end the game)$' "$work/signal.log" ||
    fail "signal: the question did not end the game"
  grep -q '^End run ' "$work/signal.log" || fail "signal: the run did not end in order"
else
  fail "no retry question opened"
fi

if [ "$failures" != 0 ]; then
  tail -30 "$log"
  exit 1
fi
echo "game over: the retry question answered Yes plays the sub-level again, No ends the game"
