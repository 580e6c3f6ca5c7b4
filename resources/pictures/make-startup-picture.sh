#!/bin/sh
# Draws the start-up window's picture (539 × 446): a twilight gradient, a rising Moon, a hilly horizon and a
# fixed scatter of stars. Needs ImageMagick; the result is committed as startup.png.
set -e
cd "$(dirname "$0")"
stars=""
seed=7
i=0
while [ $i -lt 140 ]; do
    seed=$(( (seed * 1103515245 + 12345) % 2147483648 ))
    x=$(( seed % 539 ))
    seed=$(( (seed * 1103515245 + 12345) % 2147483648 ))
    y=$(( seed % 260 ))
    stars="$stars point $x,$y"
    i=$((i + 1))
done
convert -size 539x446 gradient:'#9fb6e0'-'#f6ecd8' \
    -fill '#5b6b4a' -draw "polygon 0,420 90,395 180,410 300,385 420,405 538,392 538,445 0,445" \
    -fill '#ffffff' -draw "$stars" \
    -fill '#fffbe8' -draw "circle 110,150 150,150" \
    -strip PNG24:startup.png
