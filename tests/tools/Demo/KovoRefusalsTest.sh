#!/usr/bin/env bash
# kovo on the inputs that used to crash, hang or fail silently: each case is
# a data folder, a key script and what the run must show.
#   KovoRefusalsTest.sh KOVO_DEMODATA KOVO DATA_FOLDER
set -uo pipefail
demodata=$1 kovo=$2 data=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/kovo-refusals.XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

demo_tree "$work/fresh"
printf 'game 2 F12\n' >"$work/quit.keys"
printf 'game 2 F12\n\001\002\000binary' >"$work/binary.keys"
# Beyond the 510 characters the settings files once allowed.
long="$work/$(printf 'a%.0s' {1..200})/$(printf 'b%.0s' {1..200})/$(printf 'c%.0s' {1..200})"
mkdir -p "$long" && cp -R "$work/fresh/." "$long/"
mkdir -p "$work/ro" && cp -R "$work/fresh/." "$work/ro/"
"$kovo" --data "$work/ro" --keys "$work/quit.keys" --step 20 -game >/dev/null 2>&1 # warm it
chmod -R a+rX,a-w "$work/ro"
# Root writes read-only folders: the run drops to an unprivileged user there.
as_user=()
if [ "$(id -u)" = 0 ]; then
  chmod a+rx "$work"
  if command -v setpriv >/dev/null; then as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups); fi
fi

# name | data folder | key script | exit status | pattern of the terminal output ('' none) | the run ends normally
cases=(
  "long data path|$long|$work/quit.keys|0||yes"
  "key script is a folder|$work/fresh|$work|2|key script '$work', is a folder, not a file|no"
  "key script is binary|$work/fresh|$work/binary.keys|2|key script '$work/binary.keys', line 2: holds a zero byte|no"
  "read-only data folder|$work/ro|$work/quit.keys|1|^kovo: the data folder must take the run's settings and logs: .*Permission denied|no"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name folder keys status pattern normal <<<"$row"
  runner=()
  [ "$name" = "read-only data folder" ] && runner=("${as_user[@]}")
  if [ "$name" = "read-only data folder" ] && [ "$(id -u)" = 0 ] && [ ${#runner[@]} = 0 ]; then
    echo "skipped: $name (root without setpriv)"
    continue
  fi
  timeout 120 "${runner[@]}" "$kovo" --data "$folder" --keys "$keys" --step 20 -game >"$work/out" 2>&1
  got=$?
  [ "$got" = "$status" ] || fail "$name: exit $got, not $status: $(head -c 300 "$work/out")"
  if [ -n "$pattern" ]; then
    [ "$(grep -cE -- "$pattern" "$work/out")" = 1 ] || fail "$name: the terminal does not say once: $pattern; it said: $(head -c 300 "$work/out")"
  fi
  if [ "$normal" = yes ]; then
    number=$(tr -d '\r' <"$folder/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p')
    tr -d '\r' <"$folder/KovoDebug0$number.log" | grep >/dev/null -c '^\*\* WinMain() cleanup finished \*\*$' ||
      fail "$name: the run did not end normally"
    grep -q 'caught' "$folder/KovoDebug0$number.log" && fail "$name: an exception was caught"
  fi
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all cases passed"
