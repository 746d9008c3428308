# Drawing helpers shared by the skin scripts (sourced, not run). Every
# picture is drawn with ImageMagick's convert.

# Keeps PNG files free of time stamps, so that a redraw gives the same bytes.
PNG_FLAGS="-depth 8 -define png:exclude-chunk=date,time"

# frames <out> <width>x<height> <fill>...: one frame per fill, stacked from
# the top (a button's normal, hot, pushed ... states). A fill is a colour or
# an ImageMagick gradient ("gradient:#aaa-#bbb").
frames() {
  frames_out=$1
  frames_size=$2
  shift 2
  frames_args=""
  for frames_fill in "$@"; do
    case "$frames_fill" in
      gradient:*) frames_args="$frames_args -size $frames_size $frames_fill" ;;
      *) frames_args="$frames_args -size $frames_size xc:$frames_fill" ;;
    esac
  done
  # shellcheck disable=SC2086  # one word per argument on purpose
  convert $frames_args -append $PNG_FLAGS "$frames_out"
}

# shadow <out> <width>x<height> <colour>: the drop shadow of a window of that
# size, drawn at the size it is shown (the window and 27 pixels, the shadow
# size of the setup windows, on every side) so that stretching changes
# nothing: darkest along the window's edge, fading outwards to nothing, and
# clear under the window itself.
shadow() {
  shadow_w=${2%x*}
  shadow_h=${2#*x}
  # shellcheck disable=SC2086  # one word per argument on purpose
  convert -size $((shadow_w + 54))x$((shadow_h + 54)) xc:none -fill "$3" \
          -draw "rectangle 27,27 $((shadow_w + 26)),$((shadow_h + 26))" -channel RGBA -blur 0x9 +channel \
          \( -size "${shadow_w}x${shadow_h}" xc:black \) -geometry +27+27 -compose DstOut -composite \
          $PNG_FLAGS "$1"
}

# words <out> <width>x<height> <gradient> <text>: a page picture, a vertical
# gradient (ImageMagick's "#top-#bottom") with one line of white words in
# its middle, 30 pixels high, in the desktop's CJK font.
words() {
  words_font=$(fc-match -f '%{file}' 'Noto Sans CJK SC:style=Regular')
  # shellcheck disable=SC2086  # one word per argument on purpose
  convert -size "$2" gradient:"$3" -font "$words_font" -pointsize 30 -fill white -gravity center \
          -annotate +0+0 "$4" $PNG_FLAGS "$1"
}
