#!/bin/sh
# Draws the exam client's pictures, the files under "skin/Images1" beside the
# program; the build runs it.
#   make_client_skin.sh <folder>   draws every picture into <folder>
#   make_client_skin.sh --list     prints the pictures' paths inside that
#                                  folder, one a line (what the build and the
#                                  installer's payload expect)
# Needs ImageMagick. The few texts use a Chinese font that fontconfig finds
# (Noto Sans CJK); without one the pictures are drawn without them.
#
# Each picture fits what the windows cut out of it: a button strip holds one
# frame per state, top to bottom, at the size of the "source" rectangles the
# code names (normal, hot, pushed, then disabled where the code uses it).
set -e
here=$(cd "$(dirname "$0")" && pwd)
. "$here/skin_drawing.sh"

listing=""
folder=""
case "${1:-}" in
  --list) listing=1 ;;
  "") echo "usage: $0 <folder> | --list" >&2; exit 2 ;;
  *) folder=$1 ;;
esac

GREEN='#3dbb7a'
GREEN_HOT='#6ddca2'
GREEN_DARK='#23804f'
DISABLED='#cfd8d3'
GREY='#8a9a93'
RED='#e04343'
RED_DARK='#b83232'
INK='#333333'

# picture <path> <function> [arguments]: one picture; the function draws
# "$target".
picture() {
  if [ -n "$listing" ]; then
    echo "$1"
    return
  fi
  target="$folder/$1"
  mkdir -p "$(dirname "$target")"
  shift
  "$@"
}

# The centre of an n-pixel square, as a draw coordinate ("13.5" for 28).
centre() { echo "$((($1 - 1) / 2)).$((($1 - 1) % 2 * 5))"; }

# disc_cross <out> <size> <disc colour|none> <cross colour> <stroke>: a cross,
# on a disc unless "none".
disc_cross() {
  c=$(centre "$2")
  a=$(($2 * 3 / 10))
  b=$(($2 - 1 - a))
  convert -size "$2x$2" xc:none -stroke none -fill "$3" -draw "circle $c,$c $c,0.5" \
    -fill none -stroke "$4" -strokewidth "$5" -draw "line $a,$a $b,$b line $b,$a $a,$b" $PNG_FLAGS "$1"
}

# stack <out> <frame files...>: the frames one below the other.
stack() {
  out=$1
  shift
  convert "$@" -background none -append $PNG_FLAGS "$out"
}

# The headset of the client's pictures, in a 64 x 64 space, as draw
# primitives: head band, ear cups and the microphone on its boom.
headset() {
  echo "fill none stroke $1 stroke-width 6 arc 9,6 55,58 180,360" \
       "stroke none fill $1 roundrectangle 4,28 18,50 4,4 roundrectangle 46,28 60,50 4,4" \
       "fill none stroke $1 stroke-width 3 path 'M 11,50 Q 13,60 26,59'" \
       "stroke none fill $1 circle 28,59 28,56"
}

# write_text <in> <out> <size> <colour> <x,y offset from the centre> <text>:
# the picture with a centred text; the picture unchanged without a font.
write_text() {
  if [ -z "$font" ]; then
    convert "$1" $PNG_FLAGS "$2"
    return
  fi
  convert "$1" -font "$font" -pointsize "$3" -fill "$4" -stroke none -gravity center \
    -annotate "+${5%,*}+${5#*,}" "$6" $PNG_FLAGS "$2"
}

# --- Buttons ---------------------------------------------------------------

# The green buttons of the login window and the device test: normal, hot,
# pushed and disabled frames of 100 x 32.
green_button() {
  frames "$target" 100x32 "gradient:#48c585-$GREEN" "gradient:#7fe3b0-$GREEN_HOT" \
    "gradient:$GREEN_DARK-#1f7447" "$DISABLED"
}

# The message box's buttons: normal and hot frames of 100 x 35, framed so
# that their five-pixel corners stay sharp when stretched.
box_button() {
  convert -size 100x35 xc:none -fill white -stroke '#c4c9c6' -draw "roundrectangle 0.5,0.5 99.5,34.5 5,5" \
    "$work/box0.png"
  convert -size 100x35 xc:none -fill '#e6f6ed' -stroke "$GREEN" -draw "roundrectangle 0.5,0.5 99.5,34.5 5,5" \
    "$work/box1.png"
  stack "$target" "$work/box0.png" "$work/box1.png"
}

# Close boxes: a cross, then on a red disc when hot, a darker one when pushed.
close_strip() {
  size=$1
  normal_disc=$2
  normal_cross=$3
  shift 3
  disc_cross "$work/close0.png" "$size" "$normal_disc" "$normal_cross" 2.5
  disc_cross "$work/close1.png" "$size" "$RED" white 2.5
  files="$work/close0.png $work/close1.png"
  if [ "${1:-}" = pushed ]; then
    disc_cross "$work/close2.png" "$size" "$RED_DARK" white 2.5
    files="$files $work/close2.png"
  fi
  # shellcheck disable=SC2086
  stack "$target" $files
}

caption_button() {
  if [ "$1" = min ]; then
    convert -size 30x28 xc:"$2" -stroke "$3" -strokewidth 2 -draw "line 9,14 20,14" $PNG_FLAGS "$target"
  else
    convert -size 30x28 xc:"$2" -stroke "$3" -strokewidth 2 -draw "line 10,9 19,18 line 19,9 10,18" $PNG_FLAGS "$target"
  fi
}

# The address bar's arrow: right (normal), right in green (hot), down in
# green (selected), 20 x 20 each.
arrow_strip() {
  convert -size 20x20 xc:none -fill none -stroke "$GREY" -strokewidth 2 -draw "polyline 7,4 13,10 7,16" "$work/a0.png"
  convert -size 20x20 xc:none -fill none -stroke "$GREEN" -strokewidth 2 -draw "polyline 7,4 13,10 7,16" "$work/a1.png"
  convert -size 20x20 xc:none -fill none -stroke "$GREEN" -strokewidth 2 -draw "polyline 4,7 10,13 16,7" "$work/a2.png"
  stack "$target" "$work/a0.png" "$work/a1.png" "$work/a2.png"
}

# The number edits: normal, then hot and focused, 260 x 45 each.
edit_strip() {
  convert -size 260x45 xc:none -fill white -stroke '#b3c1ba' -draw "roundrectangle 0.5,0.5 259.5,44.5 6,6" "$work/e0.png"
  convert -size 260x45 xc:none -fill white -stroke "$GREEN" -strokewidth 2 -draw "roundrectangle 1,1 259,44 6,6" \
    "$work/e1.png"
  stack "$target" "$work/e0.png" "$work/e1.png"
}

# --- Slider ------------------------------------------------------------------

# The volume sliders' track (empty and filled): a thin bar across the middle
# of the slider's 150 x 30.
slider_track() {
  convert -size 150x30 xc:none -fill "$1" -draw "roundrectangle 0,12 149,17 3,3" $PNG_FLAGS "$target"
}

slider_thumb() {
  convert -size 10x10 xc:none -fill white -stroke "$GREEN_DARK" -strokewidth 2 -draw "circle 4.5,4.5 4.5,1" \
    $PNG_FLAGS "$target"
}

# --- Message box icons (48 x 48) -----------------------------------------------

icon_right() {
  convert -size 48x48 xc:none -fill "$GREEN" -draw "circle 23.5,23.5 23.5,1" \
    -fill none -stroke white -strokewidth 5 -draw "polyline 12,25 20,33 35,16" $PNG_FLAGS "$target"
}

icon_error() {
  disc_cross "$target" 48 "$RED" white 5
}

icon_warning() {
  convert -size 48x48 xc:none -fill '#f0a020' -stroke '#f0a020' -strokewidth 4 \
    -draw "stroke-linejoin round polygon 24,5 44,41 4,41" -stroke none -fill white -draw "roundrectangle 21.5,15 26.5,30 2,2" \
    -draw "circle 24,35.5 24,33" $PNG_FLAGS "$target"
}

# A question mark from discs: a ring cut open at the lower left, a stem and
# a dot (wide stroked curves come out filled in).
icon_question() {
  blue='#3b8de0'
  convert -size 48x48 xc:none -fill "$blue" -draw "circle 23.5,23.5 23.5,1" -fill white -draw "circle 24,16.5 24,6.5" \
    -fill "$blue" -draw "circle 24,16.5 24,12 polygon 24,16.5 12,16.5 12,29 21.8,29 21.8,22" \
    -fill white -draw "roundrectangle 21.8,21.5 26.2,30 1,1 circle 24,36.5 24,33.8" $PNG_FLAGS "$target"
}

# An information sign: a white "i" (dot and stem) on a blue disc of its own,
# darker than the question mark's.
icon_info() {
  convert -size 48x48 xc:none -fill '#1f6fc5' -draw "circle 23.5,23.5 23.5,1" \
    -fill white -draw "circle 24,13.5 24,10.5 roundrectangle 21.2,19 26.8,37 1.5,1.5" $PNG_FLAGS "$target"
}

# --- Wait animation ----------------------------------------------------------

# Twelve dots on a ring, the bright one going round; on the wait window's
# grey (the GIF keeps no soft edges against other backgrounds).
wait_animation() {
  frame=0
  while [ $frame -lt 12 ]; do
    dots=$(awk -v k=$frame 'BEGIN {
      for (j = 0; j < 12; j++) {
        angle = j * 3.14159265 / 6; x = 29.5 + 20 * sin(angle); y = 29.5 - 20 * cos(angle)
        age = (k - j + 12) % 12; t = age / 11
        r = 61 + (206 - 61) * t; g = 187 + (214 - 187) * t; b = 122 + (210 - 122) * t
        printf "fill #%02x%02x%02x circle %.1f,%.1f %.1f,%.1f ", r, g, b, x, y, x, y - 4.5
      } }')
    convert -size 60x60 xc:'#eeeeee' -draw "$dots" "$work/wait$(printf %02d $frame).gif"
    frame=$((frame + 1))
  done
  convert -delay 8 -loop 0 "$work"/wait*.gif "$target"
}

# --- Device test -------------------------------------------------------------

# A student's head on a white card, 260 x 141, with the headset as given
# (draw primitives) and a badge: a green check or a red cross. Opaque, on the
# picture row's colour: picture controls draw through a cache made on white.
student_picture() {
  headset_draw=$1
  badge=$2
  face="fill #f6d7b8 circle 97,78 97,71 circle 163,78 163,71 circle 130,76 130,43"
  hair="fill #4a3b35 ellipse 130,72 35,32 180,360"
  eyes="fill #4a3b35 circle 118,82 118,79 circle 142,82 142,79"
  mouth="fill none stroke #c2705a stroke-width 2 arc 122,88 138,100 20,160"
  body="stroke none fill #7fb8e0 ellipse 130,150 62,34 180,360"
  convert -size 260x141 xc:'#eff4f2' -fill white -draw "roundrectangle 0,0 259,140 12,12" \
    -draw "$body" -draw "$face" -draw "$hair" -draw "$eyes" -draw "$mouth" -draw "$headset_draw" \
    "$work/student.png"
  if [ "$badge" = right ]; then
    convert -size 36x36 xc:none -fill "$GREEN" -draw "circle 17.5,17.5 17.5,0.5" \
      -fill none -stroke white -strokewidth 4 -draw "polyline 9,18 15,24 27,11" "$work/badge.png"
  else
    disc_cross "$work/badge.png" 36 "$RED" white 4
  fi
  convert "$work/student.png" "$work/badge.png" -geometry +212+10 -composite $PNG_FLAGS "$target"
}

# The headset worn right: band over the head, cups on the ears, the
# microphone before the mouth.
worn_right="fill none stroke $INK stroke-width 6 arc 92,34 168,118 180,360
  stroke none fill $INK roundrectangle 87,64 101,94 5,5 roundrectangle 159,64 173,94 5,5
  fill none stroke $INK stroke-width 3 path 'M 94,92 Q 98,106 118,100' stroke none fill $INK circle 120,99 120,95"

# Hanging round the neck: the cups below the ears.
worn_on_neck="fill none stroke $INK stroke-width 6 arc 96,96 164,140 0,180
  stroke none fill $INK roundrectangle 88,104 102,132 5,5 roundrectangle 158,104 172,132 5,5
  fill none stroke $INK stroke-width 3 path 'M 95,130 Q 100,138 112,137'"

# On the ears, but the microphone turned up, far from the mouth.
mic_turned_away="fill none stroke $INK stroke-width 6 arc 92,34 168,118 180,360
  stroke none fill $INK roundrectangle 87,64 101,94 5,5 roundrectangle 159,64 173,94 5,5
  fill none stroke $INK stroke-width 3 path 'M 90,68 Q 76,58 74,38' stroke none fill $INK circle 74,36 74,32"

earphone_icon() {
  convert -size 64x64 xc:none -fill '#e6f6ed' -draw "circle 31.5,31.5 31.5,0.5" \
    -draw "push graphic-context translate 10,9 scale 0.68,0.68 $(headset "$GREEN_DARK") pop graphic-context" \
    $PNG_FLAGS "$target"
}

# The microphone level view's background: a faint grid and the middle line
# from which the level bars grow.
level_grid() {
  grid=$(awk 'BEGIN {
    printf "stroke #eef2f0 stroke-width 1 "
    for (x = 20; x < 440; x += 20) printf "line %d,1 %d,76 ", x, x
    printf "line 1,19.5 438,19.5 line 1,58.5 438,58.5 stroke #d3ddd8 line 1,38.5 438,38.5"
  }')
  convert -size 440x78 xc:white -draw "$grid" $PNG_FLAGS "$target"
}

# --- Pictures of the windows -----------------------------------------------

# The screen's background behind the login window.
login_background() {
  convert -size 1920x1080 "gradient:#e6f7ee-#a7dbc0" -fill 'rgba(255,255,255,0.28)' \
    -draw "circle 260,880 260,480 circle 1720,160 1720,-160" -fill 'rgba(61,187,122,0.10)' \
    -draw "circle 1560,980 1560,700" -quality 88 "$target"
}

# The completion page's background.
completion_background() {
  convert -size 960x540 "gradient:#f4fbf7-#d2eee0" -fill 'rgba(255,255,255,0.35)' \
    -draw "circle 140,440 140,240 circle 860,90 860,-70" $PNG_FLAGS "$target"
}

# The login window's picture box, 1024 x 698: a white sheet (continued below
# by the address bar) with a green head band that names the step; the white
# panel of the step lies on it at (220, 330).
login_sheet() {
  step=$1
  if [ "$step" = 1 ]; then
    first="fill white stroke none circle 452,262 452,246"
    second="fill none stroke white stroke-width 2 circle 572,262 572,247"
    heading="第一步：输入考号"
  else
    first="fill none stroke white stroke-width 2 circle 452,262 452,247"
    second="fill white stroke none circle 572,262 572,246"
    heading="第二步：核对姓名"
  fi
  convert -size 1024x698 xc:none -fill 'rgba(0,0,0,0.06)' -draw "roundrectangle 2,34 1021,697 26,26" \
    -fill white -draw "roundrectangle 0,30 1023,697 24,24 rectangle 0,660 1023,697" \
    -fill "$GREEN" -draw "roundrectangle 0,30 1023,300 24,24 rectangle 0,270 1023,300" \
    -fill 'rgba(255,255,255,0.10)' -draw "circle 900,120 900,30 circle 120,250 120,200" \
    -draw "push graphic-context translate 182,70 scale 1.3,1.3 $(headset white) pop graphic-context" \
    -stroke 'rgba(255,255,255,0.7)' -strokewidth 2 -draw "line 470,262 554,262" \
    -draw "$first" -draw "$second" "$work/sheet.png"
  if [ -n "$font" ]; then
    if [ "$step" = 1 ]; then n1=$GREEN; n2=white; else n1=white; n2=$GREEN; fi
    convert "$work/sheet.png" -font "$font" -stroke none -fill white -gravity north \
      -pointsize 40 -annotate +0+84 "Lumova 听说考试" -pointsize 22 -annotate +0+150 "$heading" \
      -gravity center -pointsize 18 -fill "$n1" -annotate -60-87 "1" -fill "$n2" -annotate +60-87 "2" \
      $PNG_FLAGS "$target"
  else
    convert "$work/sheet.png" $PNG_FLAGS "$target"
  fi
}

# The main window's title picture, 277 x 35, opaque in the title bar's green
# (picture controls draw through a cache made on white).
title_picture() {
  convert -size 277x35 xc:'#51cc8c' \
    -draw "push graphic-context translate 4,2 scale 0.48,0.48 $(headset white) pop graphic-context" "$work/title.png"
  write_text "$work/title.png" "$target" 20 white 16,-1 "Lumova 听说考试"
}

# The student's picture place: a figure on a light disc, opaque in the
# student column's grey around it (the login window draws it as an ellipse).
avatar() {
  convert -size 160x160 xc:'#dff3e8' -fill '#9fd8b9' -draw "circle 79.5,62 79.5,30 ellipse 79.5,170 56,62 180,360" \
    \( -size 160x160 xc:black -fill white -draw "circle 79.5,79.5 79.5,0" \) \
    -alpha off -compose CopyOpacity -composite -background '#f8f8f8' -alpha remove $PNG_FLAGS "$target"
}

# The completion page's logo, 108 x 108.
logo() {
  convert -size 108x108 xc:none -fill "$GREEN" -draw "roundrectangle 2,2 105,105 22,22" \
    -draw "push graphic-context translate 22,20 scale 1.0,1.0 $(headset white) pop graphic-context" \
    $PNG_FLAGS "$target"
}

if [ -z "$listing" ]; then
  command -v convert >/dev/null || { echo "make_client_skin.sh: ImageMagick's convert is missing" >&2; exit 1; }
  font=$(fc-list ':lang=zh:style=Bold' file 2>/dev/null | sed -n 's/: *$//p' | sort | head -n 1)
  [ -n "$font" ] || font=$(fc-list ':lang=zh' file 2>/dev/null | sed -n 's/: *$//p' | sort | head -n 1)
  [ -n "$font" ] || echo "make_client_skin.sh: no Chinese font found, the pictures are drawn without texts" >&2
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi

# The login window.
picture fashion/bg.jpg login_background
picture fashion/login1.png login_sheet 1
picture fashion/login2.png login_sheet 2
picture fashion/avatar.png avatar
picture Login/BtnBk.png green_button
picture Login/idEdit.png edit_strip
picture Login/moreclass_arrow.png arrow_strip
picture Login/Close.png close_strip 28 'rgba(40,70,55,0.35)' white pushed
# The base dialog's own caption buttons (windows that keep them).
picture Login/btn_min.png caption_button min none "$GREY"
picture Login/btn_min_hot.png caption_button min "$DISABLED" "$INK"
picture Login/btn_close.png caption_button close none "$GREY"
picture Login/btn_close_hot.png caption_button close "$RED" white

# The main window, its device test and the completion page.
picture fashion/title.png title_picture
picture fashion/bg2.png completion_background
picture TitleBar/close.png close_strip 28 none white
picture TitleBar/lumo_logo.png logo
picture player/BtnBk.png green_button
picture player/wrong_1.png student_picture "$worn_on_neck" wrong
picture player/wrong_2.png student_picture "$mic_turned_away" wrong
picture player/correct.png student_picture "$worn_right" right
picture player/testEarphone.png earphone_icon
picture App/Progress/pgr_bkg.png slider_track '#d5ddd9'
picture App/Progress/pgr_fkg.png slider_track "$GREEN"
picture App/ScrollBar/scrollbar_bar_highlight.png slider_thumb
picture rilibg.png level_grid

# The message box and the wait window.
picture App/SysButton/main_close.png close_strip 30 none "$GREY" pushed
picture App/SysButton/btn_bkg_4.png box_button
picture msgbox/icon_right.png icon_right
picture msgbox/icon_error.png icon_error
picture msgbox/icon_waring.png icon_warning
picture msgbox/icon_unkonw.png icon_question
picture msgbox/icon_info.png icon_info
picture loading/loadgif.gif wait_animation
