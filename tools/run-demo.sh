#!/usr/bin/env bash
# Builds a plain Release build in build/, writes the demo data into a fresh
# copy of Data/ in out/demo/ with kovo_demodata, and runs kovo_demo there
# twice: the first run ends inside its guard section (as a crash would), the
# second reports that, loads the world, level script, actors and sound, and
# renders a screenshot. Headless unless SDL_VIDEODRIVER/SDL_AUDIODRIVER say
# otherwise. The repository's Data/ is never written; out/demo/ stays for a
# look and is replaced by the next run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh run

export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKOVO_TESTS=OFF -DKOVO_BENCH=OFF -DKOVO_FUZZ=OFF -DKOVO_SANITIZE=OFF >/dev/null
cmake --build build -j4 --target kovo_demodata kovo_demo SoftDrv

out=out/demo
rm -rf "$out"
mkdir -p "$out"
cp -R Data/. "$out/"

echo "== writing the demo data: build/tools/DemoData/kovo_demodata $out"
build/tools/DemoData/kovo_demodata "$out"

echo
echo "== run 1 (ends inside guard section 'Demo'): build/tools/demo/kovo_demo --leave-guard-open $out"
status=0
build/tools/demo/kovo_demo --leave-guard-open "$out" >/dev/null || status=$?
echo "== run 1 ended with status $status; its debug log:"
for f in "$out"/KovoDebug*.log; do
  [ -e "$f" ] && tr -d '\r' <"$f"
done

echo
echo "== run 2: build/tools/demo/kovo_demo $out"
status=0
build/tools/demo/kovo_demo "$out" || status=$?
echo
if [ -e "$out/ScreenDump0.bmp" ]; then
  echo "== the screenshot: $out/ScreenDump0.bmp"
fi
echo "== the data tree and logs of the runs are in $out/"
exit "$status"
