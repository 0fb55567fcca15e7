#!/usr/bin/env bash
# kovo on the inputs that used to crash, hang or fail silently: each case is
# a data folder, a key script, a render driver and what the run must show.
#   KovoRefusalsTest.sh KOVO_DEMODATA KOVO DATA_FOLDER
set -uo pipefail
demodata=$1 kovo=$2 data=$3
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
user_work kovo-refusals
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
# Render drivers that cannot be loaded: a text file and a truncated copy of
# the driver in its place, a folder that does not exist and one that holds
# no driver; a driver file and a driver folder the user cannot read.
softdrv=$(kovo_softdrv)
mkdir -p "$work/drv-text" "$work/drv-short" "$work/drv-none" "$work/drv-closed-file" "$work/drv-closed"
printf 'not a shared library, only a line of text long enough for a header\n' >"$work/drv-text/SoftDrv.so"
head -c 3000 "$softdrv" >"$work/drv-short/SoftDrv.so"
cp "$softdrv" "$work/drv-closed-file/SoftDrv.so" && cp "$softdrv" "$work/drv-closed/SoftDrv.so"
chmod -R a+rX "$work"/drv-*
chmod a-r "$work/drv-closed-file/SoftDrv.so"
chmod a-rx "$work/drv-closed"
# A game its user may write (the logs name the cause there).
mkdir -p "$work/own" && cp -R "$work/fresh/." "$work/own/"
# Root writes read-only folders: the run drops to an unprivileged user there.
if [ "$(id -u)" = 0 ]; then
  chmod a+rx "$work/quit.keys"
  chown -R 65534:65534 "$work/rs" "$work/own"
fi
chmod -R a+rX,a-w "$work/ro" "$work/rs/Settings"
snapshot() { (cd "$1" && find . -type f -exec md5sum {} + | sort); }
ro_before=$(snapshot "$work/ro")
rs_before=$(snapshot "$work/rs/Settings")

failed='^kovo: the run failed: cannot load the render driver'
# name | data folder (from the folder before the | ) | key script | exit status | pattern the terminal output
# holds once ('' none) | the run ends normally with its logs | the driver folder ('' the build's)
cases=(
  "long data path|$long|$work/quit.keys|0||yes|"
  "data path too long|$deep/$relative$relative|$work/quit.keys|1|^kovo: the data folder's path is too long for the system: DAREVED.INI in it needs a full path of [0-9]+ characters|no|"
  "key script is a folder|$work/fresh|$work|2|key script '$work', is a folder, not a file|no|"
  "key script is binary|$work/fresh|$work/binary.keys|2|key script '$work/binary.keys', line 2: holds a zero byte|no|"
  "read-only data folder|$work/ro|$work/quit.keys|0|^kovo: the data folder cannot be written \(Permission denied\): the game plays, but its settings and logs are not saved|no|"
  "read-only settings folder|$work/rs|$work/quit.keys|0|^kovo: Settings cannot be written \(Permission denied\): the game plays, but its changed settings are not saved|yes|"
  "driver is text|$work/fresh|$work/quit.keys|1|$failed $work/drv-text/SoftDrv.so: invalid ELF header$|no|$work/drv-text"
  "driver is truncated|$work/fresh|$work/quit.keys|1|$failed $work/drv-short/SoftDrv.so: file too short \(cut off\?\): 3000 bytes, its contents need [0-9]+$|no|$work/drv-short"
  "driver folder missing|$work/fresh|$work/quit.keys|1|$failed $work/nowhere/SoftDrv.so: No such file or directory$|no|$work/nowhere"
  "driver folder holds none|$work/fresh|$work/quit.keys|1|$failed $work/drv-none/SoftDrv.so: No such file or directory$|no|$work/drv-none"
  "user: driver file unreadable|$work/own|$work/quit.keys|1|$failed $work/drv-closed-file/SoftDrv.so: Permission denied$|no|$work/drv-closed-file"
  "user: driver folder unreadable, read-only data folder|$work/ro|$work/quit.keys|1|$failed $work/drv-closed/SoftDrv.so: Permission denied$|no|$work/drv-closed"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name folder keys status pattern normal drivers <<<"$row"
  runner=("$kovo") data=$folder from=.
  case $name in
  read-only* | user:*)
    runner=("${user_kovo[@]}")
    if [ ${#runner[@]} = 0 ]; then
      echo "skipped: $name (root without setpriv)"
      continue
    fi
    ;;
  "data path too long") from=$deep/$relative data=$relative ;;
  esac
  [ -z "$drivers" ] || runner+=(--drivers "$drivers")
  (cd "$from" && timeout 120 "${runner[@]}" --data "$data" --keys "$keys" --step 20 -game) >"$work/out" 2>&1
  got=$?
  [ "$got" = "$status" ] || fail "$name: exit $got, not $status: $(head -c 300 "$work/out")"
  if [ -n "$pattern" ]; then
    [ "$(grep -cE -- "$pattern" "$work/out")" = 1 ] || fail "$name: the terminal does not say once: $pattern; it said: $(head -c 300 "$work/out")"
  fi
  if [ -n "$drivers" ]; then
    # One line names the failure; the run still ends in order.
    [ "$(grep -c '^kovo: the run failed' "$work/out")" = 1 ] || fail "$name: not one line of the failure: $(head -c 600 "$work/out")"
    grep -q '^kovo: ended after a failure; ' "$work/out" || fail "$name: the end is not told: $(tail -c 300 "$work/out")"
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
  "user: driver file unreadable")
    # The terminal says what failed; the log keeps where the code caught it.
    number=$(tr -d '\r' <"$folder/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p')
    grep -q 'CKovoApplication::Start() caught CNaloException: ' \
      "$folder/KovoError0$number.log" || fail "$name: the error log does not keep the caught exception"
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
