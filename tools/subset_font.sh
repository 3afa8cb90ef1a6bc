#!/usr/bin/env bash
# The game's font cut down to the characters the game can show: every
# character of the world's texts and of the game's own strings, printable
# ASCII and its full-width forms. The glyphs keep their outlines and hinting,
# so the text is drawn as the whole font draws it; the cut font is a small
# part of the data archive, which the game opens again and again.
#   subset_font.sh FONT CHARS OUT TEXT_FILE...
# CHARS keeps the set of characters in code point order. It is
# written only when the set differs from what it holds, and the font is cut
# from it only when it was written or OUT is missing: an edit that brings no
# new character (a comment, a changed number) cuts nothing.
set -euo pipefail
font=$1
chars=$2
out=$3
shift 3
mkdir -p "$(dirname "$chars")" "$(dirname "$out")"
fresh="$chars.new"
trap 'rm -f "$fresh"' EXIT
/usr/bin/python3 - "$fresh" "$@" <<'EOF'
import sys
wanted = {*range(0x20, 0x7f), *range(0xff01, 0xff5f), 0x3000}
for name in sys.argv[2:]:
    with open(name, encoding="utf-8") as f:
        wanted.update(map(ord, f.read()))
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write("".join(map(chr, sorted(wanted))))
EOF
if [ -f "$out" ] && cmp -s "$fresh" "$chars"; then
  exit 0
fi
mv -f "$fresh" "$chars"
/usr/bin/python3 -m fontTools.subset "$font" --text-file="$chars" --output-file="$out.part" \
  --notdef-outline --layout-features='*' --name-IDs='*' --name-languages='*' --glyph-names
mv -f "$out.part" "$out"
