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
