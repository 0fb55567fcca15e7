#!/usr/bin/env bash
# Builds a plain Release build in build/ and runs kovo_demo twice on a copy
# of Data/ in a temporary folder: the first run ends inside its guard
# section (as a crash would), the second reports that and runs through.
# The repository's Data/ is never written. KOVO_DEMO_KEEP=1 keeps the copy.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKOVO_TESTS=OFF -DKOVO_BENCH=OFF -DKOVO_FUZZ=OFF -DKOVO_SANITIZE=OFF >/dev/null
cmake --build build -j4 --target kovo_demo

work=$(mktemp -d "${TMPDIR:-/tmp}/kovo-demo.XXXXXX")
if [ "${KOVO_DEMO_KEEP:-0}" = 1 ]; then
  echo "== keeping the data copy in $work"
else
  trap 'rm -rf "$work"' EXIT
fi
cp -R Data/. "$work/"

echo "== run 1 (ends inside guard section 'Demo'): build/tools/demo/kovo_demo --leave-guard-open $work"
status=0
build/tools/demo/kovo_demo --leave-guard-open "$work" || status=$?
echo "== run 1 ended with status $status; files it left:"
for f in "$work"/KovoDebug*.log "$work"/KovoError*.log "$work/Settings/Startup.INI"; do
  [ -e "$f" ] || continue
  echo "----- ${f#"$work"/} -----"
  tr -d '\r' <"$f"
done

echo
echo "== run 2: build/tools/demo/kovo_demo $work"
build/tools/demo/kovo_demo "$work"
