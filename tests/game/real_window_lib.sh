# What the real-window tests share: a private X server, the clean-up of what
# they started, pixels of a screenshot, and the wait for the game's window.
# Sourced by a test, which sets program and build first.
work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=dummy

pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
# Waits for the game's window and sets wid.
wait_window() {
  wid=
  for _ in $(seq 600); do
    wid=$(xdotool search --name '^Oskelvane$' 2>/dev/null | head -n 1)
    [ -n "$wid" ] && return 0
    [ -n "$game_pid" ] && ! kill -0 "$game_pid" 2>/dev/null && fail "the program ended before its window appeared"
    sleep 0.1
  done
  fail "no window appeared"
}
# Closes the window (SDL turns SIGTERM into the same quit event) and expects
# the program to end with status 0 within half a second, whatever it was
# doing; prints how long it took.
close_game() {
  local start end
  start=$(date +%s%N)
  kill -TERM "$game_pid"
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
