#!/usr/bin/env bash
# Builds a plain Release build in build/, writes the demo data into a fresh
# copy of Data/ in out/demo/ with kovo_demodata, and runs the program on a
# copy of it in out/demo-run/, so that out/demo/ keeps a new player's profile
# for a game by hand: `kovo -game` plays the demo's episode: the key script tools/demo/Episode.keys
# (each sub-level's own play script in turn, Fire on each results page) with a
# fixed clock step of 20 ms goes through the eight sub-levels
# of the level structure (the demo level, the quiet room, the path yard and
# the five arenas), each with its loading page, its play to its exit trigger
# and its results page, to the last results page, where the game ends by
# itself. Headless unless SDL_VIDEODRIVER/SDL_AUDIODRIVER say otherwise
# (SDL_VIDEODRIVER=x11 with a display opens the window).
# KOVO_DEMO=route plays the demo route alone instead (tools/demo/DemoRoute.keys:
# the demo level's objects, items, key, door, lift and the route's end with
# the results page, the loading page and the next sub-level; F12 at frame 850
# of play), with pictures after frames 50, 150, 650, 730, 799 and 845 in
# out/demo-run/route-N.bmp, of the results and the loading page in
# route-results.bmp and route-loading.bmp. KOVO_DEMO_FRAMES=N instead just
# stands at the start and quits after N frames of play, on the real clock.
# The repository's Data/ is never written; out/demo/ and out/demo-run/ (the
# scripted run's settings, profile, pictures and logs) stay for a look and
# are replaced by the next run. The terminal gets the build's and the run's
# progress and problems, a screenful; the full build output and logs stay in
# their files, which are named.
set -euo pipefail
if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
  sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."

bash tools/install-deps.sh run

export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# The compiler cache the test build uses too.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/kovo-ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

# The benchmarks are off in a new build/; one switched on there
# (-DKOVO_BENCH=ON) stays on.
options=(-DCMAKE_BUILD_TYPE=Release -DKOVO_TESTS=OFF -DKOVO_FUZZ=OFF -DKOVO_SANITIZE=OFF)
[ -f build/CMakeCache.txt ] || options+=(-DKOVO_BENCH=OFF)
log=build/run-demo-build.log
mkdir -p build
echo "== building kovo_demodata, kovo and SoftDrv in build/ (Release; the build's output: $log)"
if ! { cmake -S . -B build -G Ninja "${options[@]}" && cmake --build build -j4 --target kovo_demodata kovo SoftDrv; } \
  >"$log" 2>&1; then
  tail -n 30 "$log"
  echo "== the build failed; its whole output: $log"
  exit 1
fi

data=out/demo
rm -rf "$data" out/demo-run
mkdir -p "$data"
cp -R Data/. "$data/"

echo "== writing the demo data: build/tools/DemoData/kovo_demodata $data"
build/tools/DemoData/kovo_demodata "$data" >/dev/null
# The scripted run plays on a copy: its profile (score, lives) and logs stay
# there, and a first game by hand on out/demo/ starts as a new player's does.
out=out/demo-run
cp -R "$data" "$out"
status=0
if [ -n "${KOVO_DEMO_FRAMES:-}" ]; then
  printf '# Quit (F12) after some frames of play.\ngame %d F12\n' "$KOVO_DEMO_FRAMES" >"$out/quit.keys"
  echo "== running: build/kovo --data $out --keys $out/quit.keys -game"
  build/kovo --data "$out" --keys "$out/quit.keys" -game || status=$?
elif [ "${KOVO_DEMO:-episode}" = route ]; then
  shots=()
  for frame in 50 150 650 730 799 845; do shots+=(--shot "$frame" "$out/route-$frame.bmp"); done
  shots+=(--shot-pass 918 "$out/route-results.bmp" --shot-pass 956 "$out/route-loading.bmp")
  echo "== running: build/kovo --data $out --keys tools/demo/DemoRoute.keys --step 20 ${shots[*]} -game"
  build/kovo --data "$out" --keys tools/demo/DemoRoute.keys --step 20 "${shots[@]}" -game || status=$?
else
  echo "== running: build/kovo --data $out --keys tools/demo/Episode.keys --step 20 -game"
  build/kovo --data "$out" --keys tools/demo/Episode.keys --step 20 -game || status=$?
fi

number=$(tr -d '\r' <"$out/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p')
debug=$out/KovoDebug0$number.log
# The run in a screenful: how each sub-level ended and the game's end (kovo
# itself has named the error log's reports, if any).
echo "== the run, from its debug log $debug:"
tr -d '\r' <"$debug" | grep -E '^(First frame of play|Sub-level .* ends after|The game ends after|The player ends at|The run ends with|Shot after frame|Signal )' || true
echo "== the settings, profile, pictures and logs of the run are in $out/ (exit status $status);" \
  "$data/ is the fresh demo data for a game by hand: build/kovo --data $data -game"
exit "$status"
