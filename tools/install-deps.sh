#!/usr/bin/env bash
# Installs the Debian packages the build needs that are not there yet.
# "tools/install-deps.sh run" takes what the program needs; "test" adds the
# test tools (clang with its sanitizers and libFuzzer, the lld linker,
# GoogleTest, Google Benchmark, Lua 5.4 for the script benchmarks' twins,
# Xvfb, and the EGL/GLES headers and Mesa's llvmpipe the fill-rate comparison
# uses).
set -euo pipefail

RUN_PKGS=(cmake ninja-build g++ pkg-config libsdl2-dev libfreetype-dev libfontconfig-dev
          fonts-liberation fonts-dejavu-core)
TEST_PKGS=(clang libclang-rt-14-dev lld ccache googletest libgtest-dev libgmock-dev
           libbenchmark-dev liblua5.4-dev lua5.4 xvfb xauth x11-apps
           libegl-dev libgles-dev libgl1-mesa-dri)

PKGS=("${RUN_PKGS[@]}")
if [ "${1:-test}" = test ]; then
  PKGS+=("${TEST_PKGS[@]}")
fi

missing=()
for p in "${PKGS[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "== installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
