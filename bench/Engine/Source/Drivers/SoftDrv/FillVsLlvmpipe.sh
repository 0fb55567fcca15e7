#!/usr/bin/env bash
# SoftDrv's fill rate against Mesa's llvmpipe on the same work, with the same
# number of threads each, pinned to the same cores, in turns: prints both
# rates and their ratio.
#
#   FillVsLlvmpipe.sh BENCH_SOFTDRV_RASTER GL_FILL [CORES=3] [ROUNDS=3] [SECONDS=1] [THREADS=1]
#   FillVsLlvmpipe.sh --skip WHY     (exits 77: nothing to compare with)
#
# e.g. four threads on cores 0-3: FillVsLlvmpipe.sh BENCH GL_FILL 0-3 5 1 4
#
# The machines are shared, so only the ratio of one run counts; each side's
# figure is the best of its rounds, and the medians of the rounds (lowest and
# highest in brackets) follow. FILL_WRAP runs both sides under a command
# that gives them the cores, e.g. FILL_WRAP="chrt -r 5" (round-robin real-time
# priority): on a machine whose other programs keep every core busy, threads
# that wait for each other every frame otherwise measure the scheduler.
# One thread counts pixels per second of processor time; several count them
# per second of wall time (SoftDrv's FillScreenBands, llvmpipe's
# LP_NUM_THREADS), which is what more threads buy.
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
threads=${6:-1}
read -r -a wrap <<<"${FILL_WRAP:-}"
if [ "$threads" -gt 1 ]; then
  filter="^FillScreenBands/threads:$threads/real_time\$"
  glrate=' \([0-9.]*\) Mpixel/s (.*'
  what="$threads threads on cores $core"
else
  filter='^FillScreen/textured_lightmapped_fast$'
  # By processor time, as the benchmark counts, so a core shared with other
  # programs does not count against either.
  glrate='.* cpu \([0-9.]*\) Mpixel/s.*'
  what="one thread on core $core"
fi

soft_best=0
gl_best=0
soft_all=()
gl_all=()
max() { awk -v a="$1" -v b="$2" 'BEGIN { print (a + 0 > b + 0) ? a : b }'; }
for ((i = 1; i <= rounds; ++i)); do
  soft=$("${wrap[@]}" taskset -c "$core" "$bench" --benchmark_filter="$filter" \
           --benchmark_min_time="$seconds" 2>/dev/null |
         sed -n 's/.*Mpixels\/s=\([0-9.]*\).*/\1/p')
  if ! gl=$(EGL_PLATFORM=surfaceless GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=$threads \
              "${wrap[@]}" taskset -c "$core" "$glfill" 1 "$seconds" 2>/dev/null); then
    echo "FillVsLlvmpipe: skipped: gl_fill found no llvmpipe (EGL surfaceless) here"
    exit 77
  fi
  gl=$(sed -n "s|.*$glrate|\\1|p" <<<"$gl" | head -1)
  if [ -z "$soft" ] || [ -z "$gl" ]; then
    echo "FillVsLlvmpipe: a program gave no figure (SoftDrv '$soft', llvmpipe '$gl')" >&2
    exit 1
  fi
  echo "round $i: SoftDrv $soft Mpixel/s, llvmpipe $gl Mpixel/s"
  soft_all+=("$soft")
  gl_all+=("$gl")
  soft_best=$(max "$soft" "$soft_best")
  gl_best=$(max "$gl" "$gl_best")
done
awk -v s="$soft_best" -v g="$gl_best" -v w="$what" 'BEGIN {
  printf "FillScreen textured+lightmapped 640x480, %s: SoftDrv %.1f Mpixel/s, llvmpipe %.1f Mpixel/s, ratio %.2f\n", w, s, g, s / g }'
# The middle round of each side (the lower middle of an even count).
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%s %s %s", v[int((NR + 1) / 2)], v[1], v[NR] }'; }
read -r soft_mid soft_low soft_high <<<"$(median "${soft_all[@]}")"
read -r gl_mid gl_low gl_high <<<"$(median "${gl_all[@]}")"
awk -v s="$soft_mid" -v sl="$soft_low" -v sh="$soft_high" -v g="$gl_mid" -v gl="$gl_low" -v gh="$gl_high" \
    -v n="$rounds" 'BEGIN {
  printf "medians of %d rounds: SoftDrv %.1f (%.1f-%.1f) Mpixel/s, llvmpipe %.1f (%.1f-%.1f) Mpixel/s, ratio %.2f\n", n, s, sl, sh, g, gl, gh, s / g }'
