#!/bin/sh
# encode.sh WAV_DIR MP3_DIR
# Encodes every WAV_DIR/<tune>.wav to MP3_DIR/<tune>.mp3 for the game's
# music archive. Constant 128 kbit/s, no replay-gain analysis and no tags
# beyond the encoder's own header, so the same WAV always gives the same bytes.
set -eu
if [ "$#" -ne 2 ]; then
    echo "usage: encode.sh WAV_DIR MP3_DIR" >&2
    exit 2
fi
wav_dir=$1
mp3_dir=$2
command -v lame >/dev/null 2>&1 || { echo "encode.sh: lame is not installed (apt-get install lame)" >&2; exit 1; }
mkdir -p "$mp3_dir"
found=0
for wav in "$wav_dir"/*.wav; do
    [ -f "$wav" ] || continue
    found=1
    tune=$(basename "$wav" .wav)
    lame --quiet -b 128 --cbr --noreplaygain "$wav" "$mp3_dir/$tune.mp3.part"
    mv -f "$mp3_dir/$tune.mp3.part" "$mp3_dir/$tune.mp3"
done
if [ "$found" -eq 0 ]; then
    echo "encode.sh: no WAV files in $wav_dir" >&2
    exit 1
fi
