#!/usr/bin/env bash
# Executions per CPU second of the settings fuzz targets: each runs a fixed
# number of inputs (or for a fixed time) from a copy of its seed folder (so
# the corpus in the source tree is never touched), pinned to one core, and
# the runs are divided by the user + system time the process used.
#
# Usage: fuzz/SettingsFuzzRates.sh BUILD_DIR [TARGET...]
#   TARGET: a short name (input_bindings) or the program's name; default all.
# Environment: CORE (default 6), RUNS (2000), SEED (7), PRIO (empty: normal
# scheduling; a number: chrt -r PRIO, which needs the right to use it),
# MAX_TIME (seconds: each target runs that long, as the test command runs
# it, instead of RUNS inputs).
set -euo pipefail

if [ $# -lt 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 BUILD_DIR [TARGET...]" >&2
    exit 2
fi
BUILD=$(cd "$1" && pwd)
shift
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
CORE=${CORE:-6}
RUNS=${RUNS:-2000}
SEED=${SEED:-7}
PRIO=${PRIO:-}
MAX_TIME=${MAX_TIME:-}
LIMIT=(-runs="$RUNS")
if [ -n "$MAX_TIME" ]; then
    LIMIT=(-max_total_time="$MAX_TIME")
fi

# short name, program, folder under fuzz/, seed folder under it
TABLE="input_bindings fuzz_kovo_input_bindings KovoSource/InputSoundText seeds/bindings
actor_settings fuzz_kovo_actor_settings KovoSource/Actors seeds/settings
actor_preload fuzz_kovo_actor_preload KovoSource/Game seeds/preload
level_structure fuzz_kovo_level_structure KovoSource/Game seeds/levelstructure
screen_layouts fuzz_mk_screen_layouts MKSource/Application seeds/screens
player_profile fuzz_mk_player_profile MKSource/PlayView seeds/profile
language_file fuzz_kovo_language_file KovoSource/InputSoundText seeds/language
comm_hud fuzz_kovo_comm_hud KovoSource/InputSoundText seeds/hud"

if [ $# -eq 0 ]; then
    set -- $(echo "$TABLE" | cut -d' ' -f1)
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The test command's environment (see kovo_fuzzer in cmake/KovoTargets.cmake).
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy KOVO_SOURCE_DIR="$SOURCE"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:quarantine_size_mb=16}

PREFIX=(taskset -c "$CORE")
if [ -n "$PRIO" ]; then
    PREFIX=(chrt -r "$PRIO" "${PREFIX[@]}")
fi

status=0
for target in "$@"; do
    row=$(echo "$TABLE" | awk -v t="$target" '$1 == t || $2 == t')
    if [ -z "$row" ]; then
        echo "$target: not a settings fuzz target" >&2
        status=2
        continue
    fi
    read -r short program folder seeds <<<"$row"
    binary="$BUILD/fuzz/$folder/$program"
    if [ ! -x "$binary" ]; then
        echo "$short: $binary is not built" >&2
        status=1
        continue
    fi
    corpus="$WORK/$short"
    rm -rf "$corpus"
    cp -r "$SOURCE/fuzz/$folder/$seeds" "$corpus"
    log="$WORK/$short.log"
    # Run where CTest runs it: some harnesses look for files beside it.
    if ! (cd "$(dirname "$binary")" &&
          /usr/bin/time -f "%U %S" -o "$WORK/$short.time" "${PREFIX[@]}" "$binary" "${LIMIT[@]}" \
              -seed="$SEED" -print_funcs=0 -print_final_stats=1 "$corpus" >"$log" 2>&1); then
        echo "$short: the run failed; its output:" >&2
        tail -n 30 "$log" >&2
        status=1
        continue
    fi
    read -r user system <"$WORK/$short.time"
    done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    done_runs=${done_runs:-$RUNS}
    awk -v name="$short" -v runs="$done_runs" -v u="$user" -v s="$system" \
        'BEGIN { t = u + s; printf "%-16s %6d runs %7.2f s CPU (user %.2f, sys %.2f) %7.0f runs/CPU s\n",
                 name, runs, t, u, s, (t > 0 ? runs / t : 0) }'
done
exit $status
