#!/usr/bin/env bash
# Draws a picture of the installer as NSIS takes it (a 24-bit BMP): the icon SVG at SIZE pixels
# at X,Y on a WIDTHxHEIGHT field of COLOUR (#rrggbb), also behind the icon's transparent corners.
#   installer-picture.sh SVG SIZE X Y WIDTH HEIGHT COLOUR OUT.bmp
set -euo pipefail
svg=$1 size=$2 x=$3 y=$4 width=$5 height=$6 colour=$7 out=$8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rsvg-convert -w "$size" -h "$size" -b "$colour" -o "$work/icon.png" "$svg"
ppmmake "$colour" "$width" "$height" >"$work/field.ppm"
pngtopnm "$work/icon.png" | pnmpaste - "$x" "$y" "$work/field.ppm" | ppmtobmp -bpp=24 >"$work/out.bmp" 2>/dev/null
mv "$work/out.bmp" "$out"
