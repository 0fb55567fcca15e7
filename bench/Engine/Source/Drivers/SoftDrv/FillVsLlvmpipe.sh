#!/usr/bin/env bash
# SoftDrv's fill rate against Mesa's llvmpipe on the same work, one thread
# each, pinned to one core, in turns: prints both rates and their ratio.
#
#   FillVsLlvmpipe.sh BENCH_SOFTDRV_RASTER GL_FILL [CORE=3] [ROUNDS=3] [SECONDS=1]
#   FillVsLlvmpipe.sh --skip WHY     (exits 77: nothing to compare with)
#
# The machines are shared, so only the ratio of one run counts; each side's
# figure is the best of its rounds, in pixels per second of processor time.
set -euo pipefail

if [ "${1:-}" = --skip ]; then
  echo "FillVsLlvmpipe: skipped: $2"
  exit 77
fi
bench=$1
glfill=$2
core=${3:-3}
rounds=${4:-3}
seconds=${5:-1}

soft_best=0
gl_best=0
max() { awk -v a="$1" -v b="$2" 'BEGIN { print (a + 0 > b + 0) ? a : b }'; }
for ((i = 1; i <= rounds; ++i)); do
  soft=$(taskset -c "$core" "$bench" --benchmark_filter='^FillScreen/textured_lightmapped_fast$' \
           --benchmark_min_time="$seconds" 2>/dev/null |
         sed -n 's/.*Mpixels\/s=\([0-9.]*\).*/\1/p')
  if ! gl=$(EGL_PLATFORM=surfaceless GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=1 \
              taskset -c "$core" "$glfill" 1 "$seconds" 2>/dev/null); then
    echo "FillVsLlvmpipe: skipped: gl_fill found no llvmpipe (EGL surfaceless) here"
    exit 77
  fi
  # By processor time, as the benchmark counts, so a core shared with other
  # programs does not count against either.
  gl=$(sed -n 's/.* cpu \([0-9.]*\) Mpixel\/s.*/\1/p' <<<"$gl")
  if [ -z "$soft" ] || [ -z "$gl" ]; then
    echo "FillVsLlvmpipe: a program gave no figure (SoftDrv '$soft', llvmpipe '$gl')" >&2
    exit 1
  fi
  echo "round $i: SoftDrv $soft Mpixel/s, llvmpipe $gl Mpixel/s"
  soft_best=$(max "$soft" "$soft_best")
  gl_best=$(max "$gl" "$gl_best")
done
awk -v s="$soft_best" -v g="$gl_best" -v c="$core" 'BEGIN {
  printf "FillScreen textured+lightmapped 640x480, one thread on core %s: SoftDrv %.1f Mpixel/s, llvmpipe %.1f Mpixel/s, ratio %.2f\n", c, s, g, s / g }'
