#!/bin/sh
# Makes assets/logo.png (512 x 512) and assets/logo.gif (a flickering flame,
# about one second a loop) from assets/logo.svg: rsvg-convert (Debian's
# librsvg2-bin) draws the vector picture, ImageMagick's convert (imagemagick)
# puts the frames together. The build does not run it: both results are kept
# in the repository; run it again after changing the drawing.
set -eu
cd "$(dirname "$0")/../assets"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rsvg-convert -w 512 -h 512 -f png -o logo.png logo.svg

# Each frame stretches the flame up from its base (256, 402) a little more or less.
frame=0
for height in 1.00 1.06 1.12 1.08 1.02 0.96 0.92 0.97; do
    sed "s|<g id=\"flame\">|<g id=\"flame\" transform=\"translate(256 402) scale(1 $height) translate(-256 -402)\">|" \
        logo.svg >"$work/frame$frame.svg"
    rsvg-convert -w 160 -h 160 -f png -o "$work/frame$frame.png" "$work/frame$frame.svg"
    frame=$((frame + 1))
done
convert -delay 12 -loop 0 -dispose Background "$work"/frame?.png -layers Optimize logo.gif
