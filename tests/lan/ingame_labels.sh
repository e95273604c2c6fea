# The body of the in-game label tests (sourced with N set): N games pass the
# start barrier; every picture shows every player's name label; a player who
# walks moves its label on every picture; standing still for 3 s the vectors
# between the labels agree on every picture within 3 pixels.
set -uo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/lib.sh"
source "$here/game_ui.sh"
source "$here/ingame_lib.sh"
set +e

ingame_setup "$N"

start_n_games "$N"
into_game "$N"

# The barrier is behind every game: each shows the N labels of the game,
# and on those pictures the labels agree.
for i in $(seq 1 "$N"); do
  shown=$(labels_of "$i" | wc -l)
  [ "$shown" -eq "$N" ] || fail "game $i shows $shown of $N name labels: $(labels_on_shot "$i")"
done
SHOT=last vectors_agree "$N" 3 || fail "the labels disagree at the start"

# Every player walks a little, each its own way; the walkers' labels move
# on the host's picture. The steps keep every hero in every view: a hero
# more than about 200 pixels below the own one stands behind the HUD's
# panel, and the target boards stand left of the start.
walk_dx=(0 0 100 0 100); walk_dy=(0 0 0 40 30)
before=$(SHOT=last label_vectors 1)
for i in $(seq 2 "$N"); do
  use "${wins[$i]}"
  x=$(( 640 + walk_dx[i] )); y=$(( 512 + walk_dy[i] ))
  xdotool mousemove $x $y; sleep 0.2; xdotool mousedown 3; sleep 0.3; xdotool mouseup 3
done
# The walks are over once the host's picture stands still (slow software
# renderers make them take a while); then everyone stands 3 s more.
after=$(label_vectors 1)
for _ in $(seq 20); do
  sleep 1
  now=$(label_vectors 1)
  [ "$now" = "$after" ] && break
  paste -d' ' <(echo "$after") <(echo "$now") |
    awk '{ if (($2 - $5) ^ 2 + ($3 - $6) ^ 2 > 1) d = 1 } END { exit d }' && break
  after=$now
done
moved=$(paste -d' ' <(echo "$before") <(echo "$after") |
  awk '{ if (($2 - $5) ^ 2 + ($3 - $6) ^ 2 > 30 * 30) n++ } END { print n + 0 }')
[ "$moved" -eq $((N - 1)) ] || fail "$moved of $((N - 1)) walkers moved on the host's picture ($before / $after)"
sleep 3
vectors_agree "$N" 3 || fail "the labels disagree 3 s after the walk"
[ -n "${KEEP_SHOTS:-}" ] && cp "$LAN_LOGS"/shot*.png "$KEEP_SHOTS/"

# A Ping of game 2, 140 pixels above its view of the host's label, shows on
# the host's picture at the same place; the host's basic attack, aimed
# there, shows on game 2's picture (its swing passes over the hero's head).
labels_of 2 >/dev/null; read -r hx hy <<<"$(label_at 2 0)"
labels_of 1 >/dev/null; read -r ox oy <<<"$(label_at 1 0)"
# Game 2 keeps its pointer and the keyboard while the host's picture is on
# top; the first key after the focus comes back may be taken by the window
# alone, so the Ping key goes down twice.
ping2() {
  xdotool keyup space
  use "${wins[2]}"; xdotool mousemove "$hx" $(( hy - 140 )); sleep 0.3
  xdotool windowraise "${wins[1]}"; sleep 0.3; xdotool windowfocus "${wins[2]}"; sleep 0.1
  press space; xdotool keydown space; sleep 0.05
}
shows_up 1 "$ox" $(( oy - 140 )) ping2; seen=$?
xdotool keyup space
[ $seen -eq 0 ] || fail "game 2's Ping does not show on the host's picture"
# The button held on the host's window keeps it attacking, 0.55 s apart.
attack1() {
  xdotool mouseup 1
  use "${wins[1]}"; xdotool mousemove "$ox" $(( oy - 140 )); sleep 0.2
  xdotool mousedown 1; sleep 0.2; xdotool windowraise "${wins[2]}"; sleep 0.1
}
shows_up 2 "$hx" $(( hy - 190 )) attack1; seen=$?
xdotool mouseup 1
[ $seen -eq 0 ] || fail "the host's attack does not show on game 2's picture"

close_games "$N"
echo "PASS: $N games in one game: labels shown, moved and in agreement"
