#!/usr/bin/env bash
# The demo level's play (tools/demo/DemoLevelPlay.keys) as the episode's
# first sub-level, read from the episode's two headless runs
# (kovo_episode_runs): the items and the key taken, the camera triggers, the
# button, the cut scene, every named effect of the level started, the
# route's end asking for the next sub-level and its load; both runs alike,
# trace and picture. In the pictures: the hero under the passage's door and
# in the east hall's fixed view, the follow camera never pressed against him
# in the fight, rain only under
# the opening in the west hall's roof; and in a short run of its own the hero from the first frames
# and a cleared border around the view shrunk with Minus. The checked
# pictures are kept as PNG files in the test's folder of the build.
#   DemoLevelPlayTest.sh KOVO_DEMODATA KOVO DATA_FOLDER (EPISODE_SHARED: the episode's runs)
set -uo pipefail
demodata=$1 kovo=$2 data=$3
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-demolevel-test

episode_part Demo.bsp
log=$work/first.log
# The episode's pictures of this play (EpisodeTest.sh's level_shots): in the
# west hall under the opening in its roof (40), in the brick passage (100 to
# 130, every frame from 120 on, as the hero walks on under its still rising
# door), every frame of the east hall's fixed view (140 to 165) and the one
# before it, through the fight by the fight yard's passage every 10 frames
# (160 to 470), on the ledge and in its cut scene (960 to 1080).
west=40 passage="100 110 120 130" door=$(seq 120 130) hall_first=139 hall_last=165 fight=$(seq 160 10 470)
hall=$(seq $hall_first $hall_last) ledgeroom="960 1000 1040 1080"

# Both runs alike: positions, motions, triggers, starts, the end.
trace() { grep -E "^Frame [0-9]+ of play: |^Sub-level $sublevel ends |starts at [0-9]+ ms$|^Trigger " "$work/$1.log"; }
[ -n "$(trace first)" ] || fail "nothing traced"
[ "$(trace first)" = "$(trace second)" ] || fail "the runs differ: $(diff <(trace first) <(trace second) | head -5)"
cmp -s "$work/first-1040.bmp" "$work/second-1040.bmp" || fail "the pictures after frame 1040 differ"

# Every item of the level taken (three coins, medikit, heart, extra life,
# mirror part, potion) and the key given at KeyGate, which made the named
# point by the gate the respawn point.
end=$(grep "^Sub-level $sublevel ends " "$log")
grep -qE "^Sub-level $sublevel ends after .*, 8 items taken, " <<<"$end" || fail "not every item taken: $end"
grep -q '^The respawn point is now KeyGatePoint$' "$log" || fail "KeyGate did not set the respawn point"
grep -qE "^Sub-level $sublevel ends with .*, 1 mission, 1 of them done$" <<<"$end" || fail "KeyGate did not complete the mission"
grep -qE "^Trigger HighView added 'VIEW' to code-so-far 'highVIEW'" "$log" || fail "the key and the potion did not open HighView"
# Both enemies killed by the hero's shots, the hero alive and whole.
grep -qE "^Frame [0-9]+ of play: the hero's kills reach 2$" "$log" || fail "the hero did not kill both enemies"
for kind in Zombie Plant; do
  grep -qE "^Frame [0-9]+ of play: the hero's target is $kind#[0-9]+$" "$log" || fail "the $kind was never the target"
done
grep -q "body plays death" "$log" && fail "the hero died"
# The door opened for the key, the lift carried the hero up: he was on the
# ledge before the route's end.
ledge=$(grep '^Frame 1025 of play: the player is at ' "$log" | awk '{print $9, $10}')
awk -v x="${ledge% *}" -v y="${ledge#* }" 'BEGIN { exit !(x > 1380 && y > 230) }' || fail "not on the ledge at frame 1025: $ledge"
# The camera triggers played, the button switched on, the cut scene ran.
# Camera triggers trace their script name, then (on commands) their object
# name and the sender's script and object names.
for trigger in HallView LiftPath FollowAgain; do
  grep -qE "^Trigger $trigger state changing to 'TS_TRIGGERED'$" "$log" || fail "the camera trigger $trigger did not play"
done
grep -qE '^CMkCameraTriggerModel HighView \(HighView#[0-9]+\) is TRIGGERED on command by [^ ]+ \([^ ]+\)$' "$log" ||
  fail "HighView did not play: $(grep -m1 'HighView.* is TRIGGERED' "$log")"
grep -qE '^Button Button#[0-9]+ switches on$' "$log" || fail "the button did not switch on"
grep -qE '^CutTimer#[0-9]+ \(CKovoCommandTimer\) starts at' "$log" || fail "the cut scene's timer did not start"
# The cut scene on screen: black bars across the top and the bottom.
dark_row() { # PICTURE Y: the dark pixels of row Y of a 640 x 480 picture
  od -An -tu1 -v -j $((54 + (479 - $2) * 1920)) -N1920 "$1" |
    awk '{ for (i = 1; i <= NF; i++) v[c++] = $i } END { n = 0; for (p = 0; p < 640; p++) n += v[3*p] < 24 && v[3*p+1] < 24 && v[3*p+2] < 24; print n }'
}
for row in 10 470; do
  [ "$(dark_row "$work/first-1040.bmp" $row)" = 640 ] || fail "no cut scene bar at row $row after frame 1040"
done
# The follow camera keeps its distance through the fight by the fight yard's
# passage, where walls stand close behind the hero: he never covers more
# than a third of the picture (pressed against him, the camera showed
# nothing but his body).
pictures hero $(for frame in $fight; do echo "$work/first-$frame.bmp"; done) >"$work/hero" ||
  fail "cannot read the fight's pictures"
while read -r picture share; do
  awk -v s="$share" 'BEGIN { exit !(s <= 0.333) }' || fail "the hero covers $share of the picture $picture"
done <"$work/hero"
# The hero in the picture all the way under the passage's door: the higher
# view the level script opened follows him there, and its camera stays
# below the rising door's lower edge.
hero_shown $(for frame in $door; do echo "$work/first-$frame.bmp"; done)
# The hero in the picture all through the east hall's fixed view (HallView,
# half a second from his first frame in the hall: the picture after frame
# 139 is the follow camera's last before it, after 140 the view's first),
# which watches from behind him in the passage. His cloth counts as one
# piece: the teleporter's blue sparks in the hall add up to a thousand
# pixels of that blue in a picture without him, in pieces of a few hundred
# at most.
shot_line() { grep -n -m1 "^Shot after frame $((start + $1 - 1)): " "$log" | cut -d: -f1; }
view=$(grep -n -m1 "^Trigger HallView state changing to 'TS_START_TRIGGERING'" "$log" | cut -d: -f1)
[ -n "$view" ] && [ "$(shot_line 139)" -lt "$view" ] 2>/dev/null && [ "$view" -lt "$(shot_line 140)" ] 2>/dev/null ||
  fail "the east hall's fixed view does not begin with the picture after frame 140"
pictures cloth $(for frame in $hall; do echo "$work/first-$frame.bmp"; done) >"$work/hall" ||
  fail "cannot read the east hall's pictures"
while read -r picture piece; do
  [ "$piece" -ge 1000 ] || fail "the hero is not in the east hall's picture $picture (his cloth's largest piece: $piece pixels)"
done <"$work/hall"
# Rain falls through the opening in the west hall's roof and nowhere
# indoors: no streaks in the passage, the east hall, the fight yard or the
# ledge room (the light-blue sparks of the level's effects give a few dozen
# streak pixels at most; the teleporter's pale beam, seen from its side in
# the east hall's fixed view, more between its sparks: the fight's pictures
# count from the first after that view).
rain=$(pictures rain "$work/first-$west.bmp" | awk '{print $2}')
[ "${rain:-0}" -ge 500 ] || fail "no rain under the opening in the west hall's roof after frame $west ($rain)"
indoors=$(for frame in $passage $fight $ledgeroom; do
  [ "$frame" -gt "$hall_last" ] || [ "$frame" -lt "$hall_first" ] && echo "$work/first-$frame.bmp"
done)
# The passage's 4, the fight's 31 after the east hall's view, the ledge room's 4.
[ "$(wc -w <<<"$indoors")" = 39 ] || fail "$(wc -w <<<"$indoors") indoor pictures chosen, not 39"
pictures rain $indoors >"$work/rain" || fail "cannot read the indoor pictures"
while read -r picture streaks; do
  [ "$streaks" -lt 100 ] || fail "rain falls indoors in the picture $picture ($streaks streak pixels)"
done <"$work/rain"
keep_pictures "$work"/first-*.bmp

# A third run, without the fade into play: the hero shows from the first
# frames (the camera no longer starts inside the west wall, from where he
# is not drawn), and the view shrunk with Minus leaves a black border, not
# the pictures of the frames before.
demo_tree "$work/view"
sed -i '/^\[GS_GAME\]/,/^\[/ s/^FadeInTime=[^\r]*/FadeInTime=0.0/' "$work/view/DAREVED.INI"
printf 'game 6 Up 80\ngame 30 Minus\ngame 70 F12\n' >"$work/view.keys"
early="2 4 8 12 16" shrunk="32 60"
"$kovo" --data "$work/view" --keys "$work/view.keys" --step 20 \
  $(for frame in $early $shrunk; do echo --shot "$frame" "$work/view-$frame.bmp"; done) -game >"$work/view.out" 2>&1 ||
  fail "view: kovo exited $?"
pictures hero $(for frame in $early; do echo "$work/view-$frame.bmp"; done) >"$work/early" ||
  fail "view: cannot read the first frames' pictures"
while read -r picture share; do
  awk -v s="$share" 'BEGIN { exit !(s >= 0.02) }' || fail "the hero does not show in the picture $picture ($share)"
done <"$work/early"
# 90 percent of 640 x 480: the view from (31, 23) to (608, 456); the
# heads-up display draws in the border's top rows.
pictures border 31 23 608 456 $(for frame in $shrunk; do echo "$work/view-$frame.bmp"; done) >"$work/border" ||
  fail "view: cannot read the shrunk view's pictures"
while read -r picture lit; do
  [ "$lit" = 0 ] || fail "the border around the shrunk view is not cleared in the picture $picture ($lit pixels)"
done <"$work/border"
keep_pictures "$work"/view-*.bmp
# Every named effect of the level started.
for effect in LampGlow:CKovoEffectCorona Lamp:CKovoLight Hum:CKovoEffectSound muziek:CKovoEffectMusic \
  Rain:CKovoEffectWeather Wire:CKovoEffectSpark Stain:CKovoDecal Zap:CKovoEffectBolt Mist:CKovoEffectFog \
  Moons:CKovoEffectPlanetoid Pool:CKovoEffectLiquid Screen:CKovoTextureBitmapScrollAnimator \
  Board:CKovoTextureTextScrollAnimator Ticker:CKovoCommandTimer Drip:CKovoEffectDripOoze Laser:CKovoEffectBeam \
  Fountain:CMkParticleSystem Flash:CMkFlashEffect Save:CMkSavePoint Fee:CMkFairy Tele:CMkTeleporterFX \
  MoonGlow:CKovoEffectCorona; do
  grep -qE "^${effect%%:*}#[0-9]+ \(${effect#*:}\) starts at [0-9]+ ms$" "$log" || fail "the effect ${effect%%:*} did not start"
done
# The spirit's record makes nothing; the start, check point, named point
# and sun records are read without complaint.
grep -q 'CMKEffectSpirit' "$log" && fail "the level made a spirit"
grep -qE 'entities of class (Sun|DeathMatchStart|PlayerCheckPoint|EffectEndPoint) do not have' "$log" "$EPISODE_SHARED/first.errors" &&
  fail "a start, check point, named point or sun record was refused"
# The route's end asked for the next sub-level: the level done in the
# profile, the results page, then the next sub-level loaded and played.
done=$(sed -n "/^\\[$sublevel\\]/,/^\\[/p" "$EPISODE_SHARED/first.settings/Player1.ini" | tr -d '\r')
echo "$done" | grep -c '^Completed=1$' >/dev/null || fail "the profile does not hold the demo level as done"
# Its counts: the hero's six shots leave the shots fired at 0; the hits are
# the projectiles that found an actor, whoever fired them.
echo "$done" | grep -c '^ShotsTotal=0$' >/dev/null || fail "the profile counts shots fired: $(echo "$done" | grep '^Shots')"
echo "$done" | grep -cE '^ShotsHit=[1-9][0-9]*$' >/dev/null || fail "the profile counts no hits: $(echo "$done" | grep '^Shots')"
grep -q "^Key script: results page $load begins " "$log" || fail "no results page"
grep -q "^CKovoSubLevel::CreateWorldFromFile('.*SubLevel1_2.bsp')" "$log" || fail "the next sub-level was not loaded"
grep -qE '^Frame [0-9]+ of play: in sub-level SubLevel1_2 ' "$log" || fail "no play in the next sub-level"

if [ "$failures" != 0 ]; then
  tail -40 "$log"
  exit 1
fi
echo "the demo level's play: $end; both runs alike"
