#!/usr/bin/env bash
# Keys a player presses at awkward moments, in kovo on the demo data with a
# key script and a fixed clock step: SIGTERM while the menu is open, Escape
# and F12 in the same frame (in play and in the menu), and the walk key held
# from play through the menu's restart into the reloaded sub-level.
#   KovoKeysTest.sh KOVO_DEMODATA KOVO DATA_FOLDER
set -uo pipefail
demodata=$1 kovo=$2 data=$3
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-keys

demo_data
keep_settings

# ordered NAME: the run ended through the run loop, with its clean-up.
ordered() {
  grep -q '^End run ' "$work/$1.log" || fail "$1: no End run"
  grep -q '^\*\* WinMain() cleanup finished \*\*$' "$work/$1.log" || fail "$1: no ordered shut-down"
  grep -qE 'Caught CKovoQuitException|Assertion fails|caught ' "$work/$1.log" &&
    fail "$1: not ended by the run loop: $(grep -m1 -E 'Caught|Assertion fails|caught ' "$work/$1.log")"
}
# position NAME FRAME: where the log puts the player at that frame of play.
position() { sed -n "s/^Frame $2 of play: the player is at //p" "$work/$1.log"; }

# 1. The menu opened by the script's Escape; SIGTERM while it is open ends
#    the run in order. Its pass tells the later runs when the menu is open.
printf 'game 30 Escape\n' >"$work/menu.keys"
number=$(($(demo_log_number) % 5 + 1))
"$kovo" --data "$work" --keys "$work/menu.keys" --step 20 -game >"$work/sigterm.out" 2>&1 &
pid=$!
wait_for_line "$work/KovoDebug0$number.log" '^The menu opens' "$pid"
kill -TERM "$pid"
wait "$pid"
status=$?
logof >"$work/sigterm.log"
[ "$status" = 143 ] || fail "sigterm: kovo exited $status, not 143"
ordered sigterm
menu=$(sed -n 's/^The menu opens (pass \([0-9]*\))$/\1/p' "$work/sigterm.log")
grep -q '^The menu closes' "$work/sigterm.log" && fail "sigterm: the menu closed before the signal ended the run"
[ -n "$menu" ] || { fail "sigterm: the menu never opened"; exit 1; }

# 2. Escape and F12 in the same frame of play: the quit wins, no menu opens.
fresh_settings
printf 'game 30 Escape\ngame 30 F12\n' >"$work/play.keys"
demo_play together-in-play "$work/play.keys"
ordered together-in-play
grep -q '^The menu opens' "$work/together-in-play.log" && fail "together-in-play: the menu opened"

# 3. Escape and F12 in the same pass of the open menu: the menu takes its
#    Escape message first and closes, and the quit ends the run at the next
#    pass of play (frame 32; the menu opened after frame 31).
fresh_settings
printf 'game 30 Escape\npass %d Escape\npass %d F12\n' $((menu + 3)) $((menu + 3)) >"$work/inmenu.keys"
demo_play together-in-menu "$work/inmenu.keys"
ordered together-in-menu
grep -q "^Key script: F12 down (pass $((menu + 3)))$" "$work/together-in-menu.log" ||
  fail "together-in-menu: F12 not pressed in the menu"
grep -q '^The game ends after 32 frames of play$' "$work/together-in-menu.log" ||
  fail "together-in-menu: the run did not end at once: $(grep '^The game ends' "$work/together-in-menu.log")"
[ "$(grep -c '^The menu opens' "$work/together-in-menu.log")" = 1 ] || fail "together-in-menu: the menu opened again"

# 4. Up held from frame 20 to 170, through the menu's "Restart level" (Down,
#    Enter) and the sub-level's reload: the hero walks on in the reloaded
#    sub-level while it is held and stands once it is let go.
fresh_settings
printf 'game 20 Up 150\ngame 30 Escape\npass %d Down\npass %d Enter\ngame 250 F12\n' $((menu + 3)) $((menu + 6)) \
  >"$work/held.keys"
demo_play held "$work/held.keys"
ordered held
[ "$(grep -c '^Key script: sub-level load [0-9]* (SubLevel1_1)' "$work/held.log")" = 2 ] ||
  fail "held: the sub-level was not loaded again"
[ -n "$(position held 100)" ] && [ "$(position held 100)" != "$(position held 150)" ] ||
  fail "held: the hero did not walk in the reloaded sub-level ($(position held 100) / $(position held 150))"
[ -n "$(position held 200)" ] && [ "$(position held 200)" = "$(position held 225)" ] ||
  fail "held: the hero did not stand after Up was let go ($(position held 200) / $(position held 225))"

if [ "$failures" != 0 ]; then
  for name in sigterm together-in-play together-in-menu held; do
    echo "----- $name -----"
    [ -e "$work/$name.log" ] && grep -E '^(Key script|The menu|Frame [0-9]+ of play|The game ends)' "$work/$name.log" | tail -25
  done
  exit 1
fi
echo "kovo keys: SIGTERM in the menu, Escape and F12 together in play and in the menu, Up held through a restart"
