#!/usr/bin/env bash
# Installs the Debian packages the build needs that are not there yet.
# "tools/install-deps.sh run" takes what the program needs (with ccache, so
# that the first build is cached and a later one with the test set is not
# redone); "test" adds the test tools (clang with its sanitizers and
# libFuzzer, the lld linker, GoogleTest, Google Benchmark, Lua 5.4 for the
# script benchmarks' twins, Xvfb, xwd and xdotool for the window tests, the
# X server's core fonts SDL's message box draws with (without them a failed
# start's box cannot be shown on the virtual display), strace (which process
# writes the settings when the X server goes), the EGL/GLES headers
# and Mesa's llvmpipe the fill-rate comparison uses) and every program the
# test scripts start (python3 with its standard library only, awk, and the
# base system's timeout, cmp, setpriv and the like).
#
# Nothing already installed is upgraded where that can be helped: a new
# development package is taken at the version of the library that is
# installed (apt would take the newest and upgrade the library, and with it
# everything that needs the same version, such as systemd or mount). Only an
# installed version the archive no longer holds is upgraded, and the
# terminal names those packages. apt's own output goes to a log file, named
# when something fails.
set -euo pipefail

RUN_PKGS=(cmake ninja-build g++ pkg-config ccache libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev
          fonts-liberation fonts-dejavu-core)
TEST_PKGS=(clang libclang-rt-14-dev lld googletest libgtest-dev libgmock-dev
           libbenchmark-dev liblua5.4-dev lua5.4 xvfb x11-apps xdotool
           libegl-dev libgles-dev libgl1-mesa-dri xfonts-base strace
           python3 mawk coreutils diffutils util-linux findutils grep sed)

PKGS=("${RUN_PKGS[@]}")
what="the program's build needs"
if [ "${1:-test}" = test ]; then
  PKGS+=("${TEST_PKGS[@]}")
  what="the program's build and its tests need"
fi

# Installed means "ii": a package removed with its configuration kept is not.
missing=()
for p in "${PKGS[@]}"; do
  [ "$(dpkg-query -W -f '${db:Status-Abbrev}' "$p" 2>/dev/null)" = "ii " ] || missing+=("$p")
done
((${#missing[@]})) || exit 0

SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
# apt's output, kept only when something fails.
log=$(mktemp "${TMPDIR:-/tmp}/kovo-install-deps-XXXXXX.log")
prefs=$(mktemp "${TMPDIR:-/tmp}/kovo-install-deps-XXXXXX.pref")
trap 'rm -f "$prefs"' EXIT
echo "== installing the Debian packages $what that are missing: ${missing[*]}"

failed() { # WHAT: says what failed, apt's last lines and where its whole output is
  echo "== $1 failed; the end of apt's output:"
  tail -n 8 "$log" | sed 's/^/   /'
  echo "== apt's whole output: $log"
  exit 1
}

$SUDO apt-get update -q >>"$log" 2>&1 || failed "apt-get update"

# The machine's own pins stay; the ones added below come after them.
eval "$(apt-config shell machine_prefs Dir::Etc::Preferences/f)"
[ ! -r "${machine_prefs:-}" ] || { cat "$machine_prefs"; echo; } >"$prefs"
apt_install=(apt-get -q -y --no-install-recommends -o "Dir::Etc::Preferences=$prefs" install)

# simulate: the packages apt would upgrade, "NAME OLD NEW" a line.
simulate() {
  local out
  out=$(apt-get -s "${apt_install[@]:1}" "${missing[@]}" 2>&1) || { printf '%s\n' "$out" >>"$log"; return 1; }
  printf '%s\n' "$out" | sed -n 's/^Inst \([^ ]*\) \[\([^]]*\)\] (\([^ ]*\) .*/\1 \2 \3/p' | awk '$2 != $3'
}

# Each round pins the source packages of the upgrades it finds to their
# installed versions where the archive still holds them, so the new
# packages built from the same source match what is there.
declare -A pinned=()
upgrades=$(simulate) || failed "working out what to install"
for _ in 1 2 3 4 5; do
  [ -n "$upgrades" ] || break
  mapfile -t names < <(printf '%s\n' "$upgrades" | cut -d' ' -f1)
  declare -A source=() held=()
  while read -r name src; do source[$name]=$src; done < <(dpkg-query -W -f '${Package} ${source:Package}\n' "${names[@]}")
  while IFS='|' read -r name version _; do
    held["$(echo "$name" | tr -d ' ') $(echo "$version" | tr -d ' ')"]=1
  done < <(apt-cache madison "${names[@]}" 2>/dev/null)
  added=0
  while read -r name old _; do
    src=${source[$name]:-$name}
    if [ -n "${pinned[$src]:-}" ] || [ -z "${held["$name $old"]:-}" ]; then
      continue
    fi
    # The package's version without epoch and rebuild suffix: the other
    # packages of the source carry it with or without them.
    core=${old#*:}
    core=${core%+b[0-9]*}
    pinned[$src]=$core
    added=1
    for version in "*$core" "*$core+b*"; do
      printf 'Package: src:%s\nPin: version %s\nPin-Priority: 990\n\n' "$src" "$version" >>"$prefs"
    done
  done <<<"$upgrades"
  unset source held
  [ "$added" = 1 ] || break
  if ! upgrades=$(simulate); then
    # The pins leave the packages unresolvable: apt's own choice then.
    : >"$prefs"
    [ ! -r "${machine_prefs:-}" ] || cp "$machine_prefs" "$prefs"
    upgrades=$(simulate) || failed "working out what to install"
    break
  fi
done
if [ -n "$upgrades" ]; then
  echo "== upgrading what the new packages need in a newer version than the installed one, which the archive no" \
    "longer holds: $(printf '%s\n' "$upgrades" | cut -d' ' -f1 | tr '\n' ' ' | sed 's/ $//')"
fi

$SUDO "${apt_install[@]}" "${missing[@]}" >>"$log" 2>&1 || failed "apt-get install"
rm -f "$log"
