#!/usr/bin/env bash
# Builds a plain Release build in build/, writes the demo data into a fresh
# copy of Data/ in out/demo/ with kovo_demodata, and runs the program there:
# `kovo -game` shows the loading screen, the intro and the demo level, and a
# key script presses the quit key (F12) after 150 frames of play. Headless
# unless SDL_VIDEODRIVER/SDL_AUDIODRIVER say otherwise (SDL_VIDEODRIVER=x11
# with a display opens the window; KOVO_DEMO_FRAMES sets the frames of play).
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
printf '# Quit (F12) after some frames of play.\ngame %d F12\n' "${KOVO_DEMO_FRAMES:-150}" >"$out/quit.keys"

echo "== running: build/tools/demo/kovo --data $out --keys $out/quit.keys -game"
status=0
build/tools/demo/kovo --data "$out" --keys "$out/quit.keys" -game || status=$?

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
