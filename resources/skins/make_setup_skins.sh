#!/bin/sh
# Draws the setup programs' skin pictures (run once by hand; the PNGs are kept in
# the tree). Needs ImageMagick.
set -e
here=$(cd "$(dirname "$0")" && pwd)
. "$here/skin_drawing.sh"
cd "$here/update"
# Blue button: normal, hot and pushed frames, 25 pixels each.
frames btn_bkg_3.png 50x25 '#2f7fe0' '#4a95f0' '#1f62b8'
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
# Shadow pictures, each for the window size it is shown with: the window of
# 560 x 400, and 560 x 460 while it updates.
shadow shadow_bk1.png 560x400 'rgba(0,0,0,0.6)'
shadow shadow_bk2.png 560x460 'rgba(20,40,90,0.6)'
# Page pictures, each page its own shade: the updating page's, and those of
# the two first pages, which say what they show.
convert -size 560x400 gradient:'#3a8ef0-#1c4f9c' -fill 'rgba(255,255,255,0.12)' -draw 'circle 470,90 470,10' u1.png
words u2.png 560x230 '#45a0f5-#2060b0' '发现新版本'
words u3.png 560x230 '#5fc18a-#2a8a55' '当前已是最新版本'
# Window icon.
convert -size 64x64 xc:none -fill '#2f7fe0' -draw 'roundrectangle 2,2 61,61 12,12' \
        -fill white -draw 'polygon 32,12 50,34 40,34 40,52 24,52 24,34 14,34' ../update_icon.png

# The uninstaller's skin shares the buttons, the close cross and the progress
# pictures, and has its own background, check mark and shadow.
mkdir -p ../uninstall
cp btn_bkg_3.png cancleBtn.png close.png pgbk.png pgfog.png point.png ../uninstall/
cp shadow_bk1.png ../uninstall/shadow_bk.png  # the wizard is 560 x 400 too
cd ../uninstall
convert -size 560x400 xc:white \( -size 560x230 gradient:'#e86a4a-#b8402a' \) -composite \
        -fill 'rgba(255,255,255,0.15)' -draw 'circle 90,120 90,40' bg.png
convert -size 16x16 xc:none -stroke '#2f7fe0' -strokewidth 2 -fill none -draw 'polyline 3,8 7,12 13,4' check.png

# The installer's skin: the shared pictures, a button with a disabled frame,
# its shadows, and its own page pictures, animation, arrows, edit and scroll
# bar.
mkdir -p ../install
cd ../install
cp ../update/close.png ../update/pgbk.png ../update/pgfog.png ../update/point.png ../update/shadow_bk1.png .
frames btn_bkg_3.png 50x25 '#2f7fe0' '#4a95f0' '#1f62b8' '#a9c4e6'
# The settings page with its options open (and the licence window), the
# installing page and the finish page.
shadow shadow_bk2.png 560x540 'rgba(20,40,90,0.6)'
shadow shadow_bk3.png 560x460 'rgba(30,60,120,0.6)'
shadow shadow_bk4.png 560x350 'rgba(30,90,60,0.6)'
# The top panel's picture, under the logo and the brand name: no words.
convert -size 560x230 gradient:'#45a0f5-#2060b0' -fill 'rgba(255,255,255,0.18)' \
        -draw 'polygon 0,230 560,150 560,230' u2.png
convert -size 16x48 xc:none -stroke '#888888' -fill white -draw 'rectangle 1,1 14,14' \
        -stroke '#2f7fe0' -draw 'rectangle 1,17 14,30' -fill '#2f7fe0' -draw 'rectangle 1,33 14,46' check.png
convert -size 16x32 xc:none -fill '#2377e0' -draw 'polygon 3,5 13,5 8,11' -fill '#4cb1ff' -draw 'polygon 3,21 13,21 8,27' down.png
convert -size 16x32 xc:none -fill '#2377e0' -draw 'polygon 3,11 13,11 8,5' -fill '#4cb1ff' -draw 'polygon 3,27 13,27 8,21' up.png
# The path edit's frame, in nine parts with the corners 100, 10, 200 and 20:
# the 20 pixels between the left and the right part stretch to the edit's
# width.
convert -size 320x30 xc:white -fill none -stroke '#cccccc' -draw 'rectangle 0,0 319,29' $PNG_FLAGS edit.png
convert -size 70x24 xc:'#f4f4f4' -size 70x24 xc:'#e2ecf8' -append -fill none -stroke '#aaaaaa' \
        -draw 'rectangle 0,0 69,23' -draw 'rectangle 0,24 69,47' broBtn.png
frames scrollnor.png 15x46 '#c8c8c8' '#a8a8a8' '#888888'
frames scroll_bk.png 15x10 '#f0f0f0' '#e4e4e4'
convert -size 108x108 xc:none -fill white -draw 'roundrectangle 4,4 103,103 20,20' \
        -fill '#2f7fe0' -draw 'polygon 54,20 86,56 66,56 66,88 42,88 42,56 22,56' logo.png
convert -size 560x400 gradient:'#4aa3f0-#1d5aa8' -fill 'rgba(255,255,255,0.15)' -draw 'circle 280,200 280,80' \
        -fill 'rgba(255,255,255,0.25)' -draw 'circle 280,200 280,150' animate_pic1.png
convert -size 560x1 xc:'#e0e0e0' line.png
convert -size 560x230 gradient:'#6fb0f0-#3070c0' u8.png
convert -size 10x5 xc:'#dde3ea' pgbk.jpg
convert -size 10x5 xc:'#2f7fe0' pgfog.jpg
