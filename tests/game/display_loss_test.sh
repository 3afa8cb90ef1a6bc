#!/usr/bin/env bash
# The shipped program losing its display: its X server stopped, or its
# window destroyed, the moment the window appears (start-up's workers still
# reading and decoding, standard error still going to the read-ahead's sink),
# again and again, and once each in play (at the title, in the town). Every
# time it ends with status 1, never by a signal, and prints one line of its
# own saying that the display was lost, in place of Xlib's. A close by the
# window manager's message the moment the window appears still ends it at
# once with status 0.
#   display_loss_test.sh PROGRAM BUILD_DIR [RUNS]   (RUNS of each at start-up, 6 unless told)
set -u
program=$1
build=$2
runs=${3:-6}
source "$(dirname "${BASH_SOURCE[0]}")/real_window_lib.sh"
# A run that dies by a signal leaves no core behind.
ulimit -c 0

# The game on the X server of the moment, its standard error kept.
game_err="$work/err"
start_game() {
  (cd "$build" && exec "$program") 2>"$game_err" &
  game_pid=$!
}
# The game, its display lost by what $1 says, ends within ten seconds with
# status 1 and one line of its own on standard error, which is shown.
expect_lost() {
  local what=$1 status
  for _ in $(seq 1000); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.01; done
  kill -0 "$game_pid" 2>/dev/null && fail "$what: the game still runs"
  wait "$game_pid"
  status=$?
  game_pid=
  [ "$status" -gt 128 ] && fail "$what: the game died by signal $((status - 128)): $(head -c 600 "$game_err")"
  [ "$status" -eq 1 ] || fail "$what: the game ended with status $status"
  [ "$(wc -l <"$game_err")" -eq 1 ] && grep -q '^MediaError: the display was lost: ' "$game_err" ||
    fail "$what: its standard error held: $(head -c 600 "$game_err")"
  echo "$what: $(cat "$game_err")"
}

for run in $(seq "$runs"); do
  start_game
  wait_window
  stop_x
  expect_lost "the X server stopped as the window appeared ($run)"
  start_x
done

for run in $(seq "$runs"); do
  start_game
  wait_window
  xdotool windowclose "$wid" 2>/dev/null
  expect_lost "the window destroyed as it appeared ($run)"
done

start_game
wait_window
close_game message

start_game
wait_window
wait_title || fail "the window does not show the title screen"
stop_x
expect_lost "the X server stopped at the title"
start_x

start_game
wait_window
wait_title || fail "the window does not show the title screen"
enter_town || fail "the new game does not show the town"
xdotool windowclose "$wid" 2>/dev/null
expect_lost "the window destroyed in the town"
echo "1 passed, 0 failed"
