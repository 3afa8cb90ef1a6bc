#!/usr/bin/env bash
# A fight in a real X window, with real key events: the game on a cave floor
# with slimes around the player shows them; a swing passes a turn, a slime
# lunges and the avoid window opens over the player with its flash; Shift
# and x start the special attack, whose picture tints the whole play view.
# Closing the window in the middle of the special attack ends the program
# within half a second. Each screenshot is kept in the build folder.
#   real_window_fight_test.sh PROGRAM BUILD_DIR
set -u
program=$1
build=$2
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/real_window_lib.sh"
check() { python3 "$here/fight_shot.py" "$@"; }

(cd "$build" && exec "$program") &
game_pid=$!
wait_window
xdotool windowfocus --sync "$wid" 2>/dev/null

# Waits until a shot shows the floor with the slimes, into $work/rest.png.
wait_rest() {
  for _ in $(seq 120); do
    sleep 0.25
    import -window "$wid" "$work/rest.png" 2>/dev/null || continue
    check floor "$work/rest.png" >/dev/null && return 0
  done
  fail "the floor with the slimes does not show: $(check floor "$work/rest.png")"
}
wait_rest
cp "$work/rest.png" "$build/real_window_floor.png"

# Shots as fast as they come until one shows what `check $1` looks for, at
# most $2 seconds; the last reason otherwise.
catch() {
  local until=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$until" ]; do
    kill -0 "$game_pid" 2>/dev/null || fail "the program ended"
    import -window "$wid" "$work/shot.png" 2>/dev/null || continue
    reason=$(check "$1" "$work/rest.png" "$work/shot.png") && return 0
  done
  return 1
}

# A swing at the empty cell in front passes the turn: the slime beside the
# player lunges and the avoid window opens. No key is pressed in it, so the
# blow lands; a missed shot waits for the next turn.
avoid=
for _ in 1 2 3; do
  xdotool key --clearmodifiers z
  if catch avoid 6; then
    avoid=yes
    break
  fi
done
[ -n "$avoid" ] || fail "no shot shows the avoid window: $reason"
cp "$work/shot.png" "$build/real_window_avoid.png"

# Back at rest once the blow and the enemies' turn are over, then Shift
# held and x: the special attack.
sleep 2
wait_rest
special=
for _ in 1 2 3; do
  xdotool keydown shift
  sleep 0.2
  xdotool key x
  xdotool keyup shift
  if catch special 4; then
    special=yes
    break
  fi
done
[ -n "$special" ] || fail "no shot shows the special attack: $reason"
cp "$work/shot.png" "$build/real_window_special.png"

close_game
echo "1 passed, 0 failed"
