#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb, 1024 x 768, 24 bits)
# and passes on its exit status:
#   tools/with-xvfb.sh COMMAND [ARG...]
# Xvfb picks a free display number itself (-displayfd), so runs started at
# the same moment, in one clone or in two, never take the same one. The
# command starts only once the server has told its number and a client has
# connected to it; DISPLAY names it. The server is stopped when the command
# ends, fails or the script is stopped by a signal (the command gets the
# signal first). When the server does not answer within KOVO_XVFB_WAIT
# seconds (default 60) the script says so in one line and exits 1; without
# Xvfb it says SKIPPED and exits 77, as the window tests do.
set -uo pipefail
if [ $# -eq 0 ] || [ "$1" = --help ] || [ "$1" = -h ]; then
  sed -n '2,/^set -uo/{/^set -uo/d;s/^# \{0,1\}//;p}' "$0"
  [ $# -gt 0 ]
  exit
fi
xvfb=$(command -v Xvfb) || { echo "SKIPPED: Xvfb is not installed (Debian package xvfb)"; exit 77; }
wait_limit=${KOVO_XVFB_WAIT:-60}

work=$(mktemp -d "${TMPDIR:-/tmp}/kovo-xvfb.XXXXXX") || exit 1
server="" child=""
cleanup() {
  if [ -n "$server" ]; then
    kill -TERM "$server" 2>/dev/null
    # A server that does not stop at once is killed; it holds nothing to save.
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$server" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
stopped() { # SIGNAL NUMBER: passes the signal to the command, then cleans up
  trap - INT TERM HUP
  [ -z "$child" ] || { kill -"$1" "$child" 2>/dev/null; wait "$child" 2>/dev/null; }
  cleanup
  exit $((128 + $2))
}
trap cleanup EXIT
trap 'stopped INT 2' INT
trap 'stopped TERM 15' TERM
trap 'stopped HUP 1' HUP

# The server writes its display number to the pipe once it takes clients;
# it closes the pipe unwritten when it fails to start. It never resets:
# by default it does whenever its last client leaves, and a client that
# connects meanwhile (the next window of a test) is refused.
mkfifo "$work/display"
"$xvfb" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" </dev/null \
  >"$work/server.log" 2>&1 &
server=$!
exec 3<"$work/display"
number=""
read -r -t "$wait_limit" -u 3 number
read_status=$?
exec 3<&-
gave_up() { # WHY: one line, with the server's last word
  local said
  said=$(grep -v '^[[:space:]]*$' "$work/server.log" | tail -1)
  echo "with-xvfb: the virtual X display $1${said:+ (Xvfb: $said)}"
  exit 1
}
[[ "$number" =~ ^[0-9]+$ ]] || {
  ((read_status > 128)) && gave_up "did not start within $wait_limit s"
  gave_up "failed to start"
}
export DISPLAY=:$number

# A client connects before the command starts: the command's first call
# to the server must not be the one that finds it unready.
probe=()
if command -v xdotool >/dev/null; then
  probe=(xdotool getdisplaygeometry)
elif command -v xwd >/dev/null; then
  probe=(xwd -root -silent -out /dev/null)
fi
if ((${#probe[@]})); then
  deadline=$((SECONDS + wait_limit))
  until "${probe[@]}" >/dev/null 2>&1; do
    jobs -rp | grep -qx "$server" || gave_up "$DISPLAY stopped before a client could connect"
    ((SECONDS < deadline)) || gave_up "$DISPLAY took no client within $wait_limit s"
    sleep 0.1
  done
fi

# In the background, so that a signal reaches the traps above while the
# command runs; bash would have the command ignore SIGINT and SIGQUIT there,
# so it gets them back, and the caller's standard input.
(trap - INT QUIT; exec "$@") <&0 &
child=$!
wait "$child"
status=$?
# A wait cut short by a trapped signal does not come back here: stopped() exits.
child=""
exit "$status"
