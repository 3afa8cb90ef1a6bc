#!/usr/bin/env bash
# The game's font cut down to the characters the game can show: every
# character of the world's texts and of the game's own strings, printable
# ASCII and its full-width forms. The glyphs keep their outlines and hinting,
# so the text is drawn as the whole font draws it; the cut font is a small
# part of the data archive, which the game opens again and again.
#   subset_font.sh FONT OUT TEXT_FILE...
set -euo pipefail
font=$1
out=$2
shift 2
chars=$(mktemp)
trap 'rm -f "$chars"' EXIT
cat "$@" >"$chars"
/usr/bin/python3 -c 'print("".join(map(chr, [*range(0x20, 0x7f), *range(0xff01, 0xff5f), 0x3000])))' >>"$chars"
/usr/bin/python3 -m fontTools.subset "$font" --text-file="$chars" --output-file="$out" \
  --notdef-outline --layout-features='*' --name-IDs='*' --name-languages='*' --glyph-names
