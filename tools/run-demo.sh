#!/usr/bin/env bash
# Builds a plain Release build in build/, writes the demo data into a fresh
# copy of Data/ in out/demo/ with kovo_demodata, and runs the program there:
# `kovo -game` shows the loading screen, the intro and the demo level, and the
# key script tools/demo/DemoRoute.keys walks the player along the demo route
# (the level's objects, the key, the door, the lift) with a fixed clock step of
# 20 ms and quits after 800 frames of play; pictures after frames 50, 150,
# 650 and 799 go into out/demo/route-N.bmp. Headless unless
# SDL_VIDEODRIVER/SDL_AUDIODRIVER say otherwise (SDL_VIDEODRIVER=x11 with a
# display opens the window). KOVO_DEMO_FRAMES=N instead just stands at the
# start and quits after N frames of play, on the real clock.
# The repository's Data/ is never written; out/demo/ stays for a look and is
# replaced by the next run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh run

export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKOVO_TESTS=OFF -DKOVO_BENCH=OFF -DKOVO_FUZZ=OFF -DKOVO_SANITIZE=OFF >/dev/null
cmake --build build -j4 --target kovo_demodata kovo SoftDrv

out=out/demo
rm -rf "$out"
mkdir -p "$out"
cp -R Data/. "$out/"

echo "== writing the demo data: build/tools/DemoData/kovo_demodata $out"
build/tools/DemoData/kovo_demodata "$out" >/dev/null
status=0
if [ -n "${KOVO_DEMO_FRAMES:-}" ]; then
  printf '# Quit (F12) after some frames of play.\ngame %d F12\n' "$KOVO_DEMO_FRAMES" >"$out/quit.keys"
  echo "== running: build/tools/demo/kovo --data $out --keys $out/quit.keys -game"
  build/tools/demo/kovo --data "$out" --keys "$out/quit.keys" -game || status=$?
else
  shots=()
  for frame in 50 150 650 799; do shots+=(--shot "$frame" "$out/route-$frame.bmp"); done
  echo "== running: build/tools/demo/kovo --data $out --keys tools/demo/DemoRoute.keys --step 20 ${shots[*]} -game"
  build/tools/demo/kovo --data "$out" --keys tools/demo/DemoRoute.keys --step 20 "${shots[@]}" -game || status=$?
fi

number=$(tr -d '\r' <"$out/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p')
echo
echo "== the run's debug log, $out/KovoDebug0$number.log (without its memory reports):"
tr -d '\r' <"$out/KovoDebug0$number.log" | sed '/^--------- MemReport/,/^---------$/d'
echo
echo "== the run's error log, $out/KovoError0$number.log:"
tr -d '\r' <"$out/KovoError0$number.log" | grep -v '^$' || true
echo
echo "== the data tree, settings and logs of the run are in $out/"
exit "$status"
