#!/usr/bin/env bash
# The README's screenshots, taken from the real game in a real window (a
# private Xvfb) with real key events, the way the real-window tests drive it:
# the title screen, the town of a new game, and a fight on the cave's first
# floor, entered from the town and built by the game, at the flash of the
# avoid window (the real-window fight's program, `cave`). Each is the game's
# own 750 x 600, stripped of metadata and stored with a palette.
# Run it again when the look of the game changes.
#   tools/screenshots.sh [OUT_DIR]        (docs/ unless told)
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
out="$(realpath -m "${1:-$ROOT/docs}")"
install_missing
build_tree "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -- oskelvane oskelvane_fight_window source_zip
build="$ROOT/build"
# The shared helpers wait and retry on commands that fail.
set +e
source "$ROOT/tests/game/real_window_lib.sh"
mkdir -p "$out"
keep() {  # keep SHOT NAME
  local size
  size=$(identify -format '%wx%h' "$1")
  [ "$size" = "750x600" ] || fail "$2: the window is $size"
  convert "$1" -strip -colors 256 "PNG8:$out/$2.png" || fail "$2: could not be written"
  say "$out/$2.png: $(stat -c %s "$out/$2.png") bytes"
}

(cd "$build" && exec ./oskelvane) &
game_pid=$!
wait_window
wait_title || fail "the window does not show the title screen"
keep "$work/shot.png" title
enter_town || fail "the new game does not show the town"
# The opening paged through to its end: the town at rest shows its view
# (not the dream's blackout) and its message window stays empty for three
# shots in a row (a page pressed on only while words show, since "z" at rest
# would talk to the elder).
quiet=0
for _ in $(seq 120); do
  import -window "$wid" "$work/town.png"
  if [ "$(convert "$work/town.png" -crop 440x90+20+495 -format '%[fx:maxima]' info:)" = "0" ]; then
    if [ "$(pixel "$work/town.png" 240 300)" != "0,0,0" ] && [ "$(pixel "$work/town.png" 40 40)" != "0,0,0" ]; then
      quiet=$((quiet + 1))
    else
      quiet=0
    fi
    [ "$quiet" -ge 3 ] && break
  else
    quiet=0
    xdotool key --clearmodifiers z
  fi
  sleep 0.6
done
[ "$quiet" -ge 3 ] || fail "the opening does not end"
keep "$work/town.png" town
close_game

(cd "$build" && exec ./oskelvane_fight_window cave >"$work/cave.txt") &
game_pid=$!
wait_window
xdotool windowfocus --sync "$wid" 2>/dev/null
# The program says which floor it stands on once the game has built it.
for _ in $(seq 600); do
  [ -s "$work/cave.txt" ] && break
  kill -0 "$game_pid" 2>/dev/null || fail "the fight program ended before the cave"
  sleep 0.1
done
grep -Eq "^the cave's floor [1-9][0-9]*$" "$work/cave.txt" ||
  fail "the fight is not on a cave floor numbered 1 or more: $(cat "$work/cave.txt")"
for _ in $(seq 120); do
  sleep 0.25
  import -window "$wid" "$work/rest.png" 2>/dev/null || continue
  check cave "$work/rest.png" >/dev/null && break
done
check cave "$work/rest.png" >/dev/null || fail "the cave's floor does not show: $(check cave "$work/rest.png")"
# A swing at the free cell in front passes the turn: the slime beside the
# player strikes, and the avoid window's flash is caught.
flash=
for _ in 1 2 3; do
  xdotool key --clearmodifiers z
  if catch cave_avoid 6; then
    flash=yes
    break
  fi
done
[ -n "$flash" ] || fail "no shot shows the avoid window's flash: $reason"
keep "$work/shot.png" fight
close_game
