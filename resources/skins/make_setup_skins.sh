#!/bin/sh
# Draws the setup programs' skin pictures (run once by hand; the PNGs are kept in
# the tree). Needs ImageMagick.
set -e
cd "$(dirname "$0")/update"
# Blue button: normal, hot and pushed frames, 25 pixels each.
convert -size 50x25 xc:'#2f7fe0' -size 50x25 xc:'#4a95f0' -size 50x25 xc:'#1f62b8' -append btn_bkg_3.png
# Grey outlined button: normal and hot frames.
convert \( -size 160x50 xc:white -fill none -stroke '#bbbbbb' -draw 'rectangle 0,0 159,49' \) \
        \( -size 160x50 xc:'#f0f0f0' -fill none -stroke '#999999' -draw 'rectangle 0,0 159,49' \) \
        -append cancleBtn.png
# Close cross: normal and hot frames.
convert \( -size 20x20 xc:none -stroke '#888888' -strokewidth 2 -draw 'line 5,5 14,14' -draw 'line 14,5 5,14' \) \
        \( -size 20x20 xc:'#e04343' -stroke white -strokewidth 2 -draw 'line 5,5 14,14' -draw 'line 14,5 5,14' \) \
        -append close.png
convert -size 10x5 xc:'#dde3ea' pgbk.png
convert -size 10x5 xc:'#2f7fe0' pgfog.png
convert -size 5x5 xc:none -fill '#1f62b8' -draw 'circle 2,2 2,0' point.png
# Shadow pictures: a soft frame, transparent inside.
convert -size 64x64 xc:'rgba(0,0,0,0.35)' -region 28x28+18+18 -alpha transparent +region -blur 0x4 shadow_bk1.png
convert -size 64x64 xc:'rgba(20,40,90,0.40)' -region 28x28+18+18 -alpha transparent +region -blur 0x4 shadow_bk2.png
# Page pictures: gradients with a light shape, each page its own shade.
convert -size 560x400 gradient:'#3a8ef0-#1c4f9c' -fill 'rgba(255,255,255,0.12)' -draw 'circle 470,90 470,10' u1.png
convert -size 560x230 gradient:'#45a0f5-#2060b0' -fill 'rgba(255,255,255,0.18)' \
        -draw 'polygon 0,230 560,150 560,230' u2.png
convert -size 560x230 gradient:'#5fc18a-#2a8a55' -fill 'rgba(255,255,255,0.18)' \
        -draw 'polygon 0,230 560,150 560,230' u3.png
# Window icon.
convert -size 64x64 xc:none -fill '#2f7fe0' -draw 'roundrectangle 2,2 61,61 12,12' \
        -fill white -draw 'polygon 32,12 50,34 40,34 40,52 24,52 24,34 14,34' ../update_icon.png

# The uninstaller's skin shares the buttons, the close cross and the progress
# pictures, and has its own background, check mark and shadow.
mkdir -p ../uninstall
cp btn_bkg_3.png cancleBtn.png close.png pgbk.png pgfog.png point.png ../uninstall/
cp shadow_bk1.png ../uninstall/shadow_bk.png
cd ../uninstall
convert -size 560x400 xc:white \( -size 560x230 gradient:'#e86a4a-#b8402a' \) -composite \
        -fill 'rgba(255,255,255,0.15)' -draw 'circle 90,120 90,40' bg.png
convert -size 16x16 xc:none -stroke '#2f7fe0' -strokewidth 2 -fill none -draw 'polyline 3,8 7,12 13,4' check.png
