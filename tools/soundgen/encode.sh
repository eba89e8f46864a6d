#!/bin/sh
# encode.sh SOUNDGEN NAME OUT TMPDIR: synthesise one sound and encode it by its extension.
# Encoders are pinned for byte-identical output: oggenc gets a fixed stream serial, lame
# takes no time or random input, and neither adds replay-gain scans that could vary.
set -eu
gen=$1 name=$2 out=$3 tmp=$4
mkdir -p "$tmp" "$(dirname "$out")"
wav="$tmp/$name.wav"
"$gen" "$name" "$wav"
case "$name" in
  *.ogg) oggenc -Q --serial 4 -q 4 -o "$tmp/$name.part" "$wav" ;;
  *.mp3)
    # Music is stereo at 128 kbit/s; effects are mono and short, 96 is plenty.
    if [ "$(od -An -tu2 -j22 -N2 "$wav" | tr -d ' ')" = 2 ]; then rate=128; else rate=96; fi
    lame --quiet --noreplaygain -q 5 -b "$rate" "$wav" "$tmp/$name.part" ;;
  *.wav) cp "$wav" "$tmp/$name.part" ;;
  *) echo "encode.sh: unknown extension: $name" >&2; exit 1 ;;
esac
mv "$tmp/$name.part" "$out"
rm -f "$wav"
