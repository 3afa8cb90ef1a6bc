# What the real-window tests and the README's screenshots share: a private X
# server (stopped and started afresh at will), the clean-up of what they
# started, pixels of a screenshot, the wait for the game's window, for its
# title screen and for the town of a new game, its close, and the shots of
# the real-window fight's program. Sourced by a script, which sets build
# first.
lib_dir=$(dirname "${BASH_SOURCE[0]}")
work=$(mktemp -d)
xvfb_pid=
game_pid=
game_err=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Starts a private X server and points DISPLAY at it, once it answers. It
# never resets: an X server resets as its last client goes (the check that
# it answers, say), refusing those that connect meanwhile.
start_x() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 500); do [ -s "$work/display" ] && break; sleep 0.02; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$work/display")"
  for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && return 0; sleep 0.02; done
  fail "Xvfb does not answer on $DISPLAY"
}
# Stops it, as a session ends: every connection to it breaks.
stop_x() {
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}
start_x
# The game shows its window on this X server, whatever driver the caller's
# environment names (a caller that runs the other tests headless, say).
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
# Waits for the game's window, looking every 20 ms, and sets wid; a program
# that ends first is a failure, told with what it printed into $game_err,
# where a script keeps its standard error.
wait_window() {
  wid=
  for _ in $(seq 3000); do
    wid=$(xdotool search --name '^Oskelvane$' 2>/dev/null | head -n 1)
    [ -n "$wid" ] && return 0
    [ -n "$game_pid" ] && ! kill -0 "$game_pid" 2>/dev/null &&
      fail "the program ended before its window appeared${game_err:+: $(head -c 600 "$game_err")}"
    sleep 0.02
  done
  fail "no window appeared"
}
# Waits until the window shows the title picture, into $work/shot.png.
wait_title() {
  local title="$build/generated/art/data/title.png"
  for _ in $(seq 240); do
    import -window "$wid" "$work/shot.png" 2>/dev/null
    if [ -f "$work/shot.png" ] && [ "$(pixel "$work/shot.png" 5 590)" = "$(pixel "$title" 5 590)" ] &&
       [ "$(pixel "$work/shot.png" 700 300)" = "$(pixel "$title" 700 300)" ]; then
      return 0
    fi
    sleep 0.25
  done
  return 1
}
# From the title: "z" starts a new game, whose opening scene is paged
# through with "z" until the play view shows the town (its centre and a
# corner are not black and the title is gone), into $work/town.png.
enter_town() {
  local title="$build/generated/art/data/title.png"
  xdotool windowfocus --sync "$wid" 2>/dev/null
  xdotool key --clearmodifiers z
  for _ in $(seq 240); do
    sleep 0.4
    import -window "$wid" "$work/town.png" 2>/dev/null
    if [ "$(pixel "$work/town.png" 240 300)" != "0,0,0" ] && [ "$(pixel "$work/town.png" 40 40)" != "0,0,0" ] &&
       [ "$(pixel "$work/town.png" 5 590)" != "$(pixel "$title" 5 590)" ]; then
      return 0
    fi
    xdotool key --clearmodifiers z
  done
  return 1
}

# What a shot of the real-window fight's program shows (fight_shot.py).
check() { python3 "$lib_dir/fight_shot.py" "$@"; }
# Waits until a shot shows the floor with the slimes, into $work/rest.png.
wait_rest() {
  for _ in $(seq 120); do
    sleep 0.25
    import -window "$wid" "$work/rest.png" 2>/dev/null || continue
    check floor "$work/rest.png" >/dev/null && return 0
  done
  fail "the floor with the slimes does not show: $(check floor "$work/rest.png")"
}
# Shots as fast as they come until one shows what `check $1` looks for, at
# most $2 seconds, into $work/shot.png; the last reason in $reason otherwise.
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
# player lunges and the avoid window opens, caught into $work/shot.png. No
# key is pressed in it, so the blow lands; a missed shot waits for the next
# turn.
catch_avoid() {
  for _ in 1 2 3; do
    xdotool key --clearmodifiers z
    catch avoid 6 && return 0
  done
  fail "no shot shows the avoid window: $reason"
}

# Closes the window and expects the program to end with status 0 within
# half a second, whatever it was doing; prints how long it took. The close
# is SIGTERM, which SDL turns into the same quit event, or with `message`,
# the window manager's own, WM_DELETE_WINDOW (close_window.py), timed from
# its sending.
close_game() {
  local start end
  if [ "${1:-}" = message ]; then
    python3 "$lib_dir/close_window.py" "$wid" || fail "the close could not be sent"
    start=$(date +%s%N)
  else
    start=$(date +%s%N)
    kill -TERM "$game_pid"
  fi
  for _ in $(seq 1000); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.01; done
  end=$(date +%s%N)
  kill -0 "$game_pid" 2>/dev/null && fail "closing did not end the program"
  wait "$game_pid"
  local status=$?
  game_pid=
  [ "$status" -eq 0 ] || fail "closing ended the program with status $status"
  local ms=$(((end - start) / 1000000))
  echo "closing ended the program in $ms ms"
  [ "$ms" -le 500 ] || fail "closing took $ms ms"
}
