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
source "$(dirname "${BASH_SOURCE[0]}")/real_window_lib.sh"

(cd "$build" && exec "$program") &
game_pid=$!
wait_window
xdotool windowfocus --sync "$wid" 2>/dev/null

wait_rest
cp "$work/rest.png" "$build/real_window_floor.png"

# A swing passes the turn, and the slime's lunge opens the avoid window.
catch_avoid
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
