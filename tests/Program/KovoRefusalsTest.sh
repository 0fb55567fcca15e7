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
# Beyond what the system takes: entered by a relative name from a folder
# deep enough (each name shorter than the system's limit of a path), so that
# the full paths of its files pass 4095 characters.
deep="$work/deep"
part=$(printf 'd%.0s' {1..250})
relative=$(printf "$part/%.0s" {1..9})
mkdir -p "$deep" && (cd "$deep" && mkdir -p "$relative" && cd "$relative" && mkdir -p "$relative" &&
  cp -R "$work/fresh/." "$relative/")
# A game installed read-only, and a read-only settings folder in a folder
# that takes the logs; both warmed by a run first.
mkdir -p "$work/ro" "$work/rs" && cp -R "$work/fresh/." "$work/ro/" && cp -R "$work/fresh/." "$work/rs/"
"$kovo" --data "$work/ro" --keys "$work/quit.keys" --step 20 -game >/dev/null 2>&1
"$kovo" --data "$work/rs" --keys "$work/quit.keys" --step 20 -game >/dev/null 2>&1
# Root writes read-only folders: the run drops to an unprivileged user there.
as_user=()
if [ "$(id -u)" = 0 ]; then
  chmod a+rx "$work" "$work/quit.keys"
  chown -R 65534:65534 "$work/rs"
  if command -v setpriv >/dev/null; then as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups); fi
fi
chmod -R a+rX,a-w "$work/ro" "$work/rs/Settings"
snapshot() { (cd "$1" && find . -type f -exec md5sum {} + | sort); }
ro_before=$(snapshot "$work/ro")
rs_before=$(snapshot "$work/rs/Settings")

# name | data folder (from the folder before the | ) | key script | exit status | pattern the terminal output
# holds once ('' none) | the run ends normally with its logs
cases=(
  "long data path|$long|$work/quit.keys|0||yes"
  "data path too long|$deep/$relative$relative|$work/quit.keys|1|^kovo: the data folder's path is too long for the system: DAREVED.INI in it needs a full path of [0-9]+ characters|no"
  "key script is a folder|$work/fresh|$work|2|key script '$work', is a folder, not a file|no"
  "key script is binary|$work/fresh|$work/binary.keys|2|key script '$work/binary.keys', line 2: holds a zero byte|no"
  "read-only data folder|$work/ro|$work/quit.keys|0|^kovo: the data folder cannot be written \(Permission denied\): the game plays, but its settings and logs are not saved|no"
  "read-only settings folder|$work/rs|$work/quit.keys|0|^kovo: Settings cannot be written \(Permission denied\): the game plays, but its changed settings are not saved|yes"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name folder keys status pattern normal <<<"$row"
  runner=() data=$folder from=.
  case $name in
  read-only*)
    runner=("${as_user[@]}")
    if [ "$(id -u)" = 0 ] && [ ${#runner[@]} = 0 ]; then
      echo "skipped: $name (root without setpriv)"
      continue
    fi
    ;;
  "data path too long") from=$deep/$relative data=$relative ;;
  esac
  (cd "$from" && timeout 120 "${runner[@]}" "$kovo" --data "$data" --keys "$keys" --step 20 -game) >"$work/out" 2>&1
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
  case $name in
  "read-only data folder")
    grep -q '^kovo: ended in order; no logs (the data folder cannot be written)$' "$work/out" ||
      fail "$name: the end does not say there are no logs: $(tail -c 300 "$work/out")"
    [ "$ro_before" = "$(snapshot "$work/ro")" ] || fail "$name: files of the data folder changed"
    ;;
  "read-only settings folder")
    [ "$rs_before" = "$(snapshot "$work/rs/Settings")" ] || fail "$name: the settings changed"
    ;;
  esac
  # Said once: the run's own failed writes say nothing more on the terminal.
  grep -q '^Cannot write ' "$work/out" && fail "$name: the terminal also says: $(grep -m1 '^Cannot write ' "$work/out")"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all cases passed"
