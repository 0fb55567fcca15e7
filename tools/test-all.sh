#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan,
# and runs every test, fuzz target (bounded) and benchmark smoke run.
# Arguments go to ctest: "tools/test-all.sh -L docs" runs one label.
# KOVO_BUILD_DIR names the build folder (default build-test), KOVO_FUZZ_SECONDS
# how long each fuzz target runs (default 10).
set -euo pipefail
if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
  sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."

bash tools/install-deps.sh test

BUILD=${KOVO_BUILD_DIR:-build-test}
JOBS=$(nproc)
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/kovo-ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# Share cached objects between clones in different folders.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

# Line tables are all the sanitizers' reports need; full debug information
# would make the build folder and the object cache several times larger.
DEBUG_FLAGS="-O2 -gline-tables-only -DNDEBUG"

echo "== configuring $BUILD (clang, ASan + UBSan, fuzz targets)"
cmake -S . -B "$BUILD" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$DEBUG_FLAGS" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$DEBUG_FLAGS" \
  -DKOVO_SANITIZE=ON -DKOVO_FUZZ=ON -DKOVO_FUZZ_SECONDS="${KOVO_FUZZ_SECONDS:-10}" \
  -DKOVO_TEST_COMPILE_OPTIONS=-O0

echo "== building with $JOBS jobs"
# Each build step shows how far the build is: steps done/total, percent, seconds.
export NINJA_STATUS=${NINJA_STATUS:-"[%f/%t %p %es] "}
cmake --build "$BUILD" -j "$JOBS"

echo "== running tests"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$BUILD" -j "$JOBS" --output-on-failure --progress "$@"
