#!/usr/bin/env bash
# The shipped program in a real X window: it shows the title screen without
# loading Xvfb's software OpenGL, ends with status 0 on a real Escape key,
# without source.zip ends with status 1 before any window opens, and closed
# as soon as its window appears, while it still loads, ends within half a
# second.
#   real_window_test.sh PROGRAM BUILD_DIR
set -u
program=$1
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/real_window_lib.sh"

title="$build/generated/art/data/title.png"

# Without source.zip: status 1 at once, one line on standard error, no window.
mkdir "$work/empty"
(cd "$work/empty" && timeout 20 "$program" 2>"$work/err")
status=$?
[ "$status" -eq 1 ] || fail "without source.zip the status was $status"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "without source.zip it printed: $(cat "$work/err")"
xdotool search --name '^Oskelvane$' >/dev/null 2>&1 && fail "a window opened without source.zip"

# Closed the moment its window appears, long before the title shows: the
# loading stops there.
(cd "$build" && exec "$program") &
game_pid=$!
wait_window
close_game

# With the sample world: the title screen.
(cd "$build" && exec "$program") &
game_pid=$!
wait_window
wait_title || fail "the window does not show the title screen"
size=$(identify -format '%wx%h' "$work/shot.png")
[ "$size" = "750x600" ] || fail "the window is $size"
# The cursor stands left of the first entry and not of the second.
[ "$(pixel "$work/shot.png" 248 248)" != "$(pixel "$title" 248 248)" ] || fail "no cursor at the first entry"
cp "$work/shot.png" "$build/real_window_title.png"
# Xvfb's OpenGL is a software rasteriser: the window is presented through the
# plain framebuffer, and no OpenGL driver is ever loaded into the game.
if grep -Eq 'libGLX_mesa|libgallium|_dri\.so|libLLVM' "/proc/$game_pid/maps"; then
  fail "the game loaded an OpenGL driver: $(grep -Eo '[^/ ]*(GLX_mesa|gallium|_dri\.so|LLVM)[^ ]*' "/proc/$game_pid/maps" | sort -u | tr '\n' ' ')"
fi

xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key --clearmodifiers Escape
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "Escape on the title did not end the program"
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 0 ] || fail "Escape on the title ended with status $status"
# A new game: "z" on the title leads into the town, whose opening scene is
# paged through with "z" until the town shows; closing the window (SDL turns
# SIGTERM into the same quit event) then ends the program with status 0.
(cd "$build" && exec "$program") &
game_pid=$!
wait_window
wait_title || fail "the window does not show the title screen"
enter_town || fail "the new game does not show the town"
cp "$work/town.png" "$build/real_window_town.png"
close_game
echo "1 passed, 0 failed"
