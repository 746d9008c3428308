#pragma once

// Quick looks at a part of the X screen while a program starts, for telling
// when it has painted a window: a region grabbed straight from the X server
// (a few milliseconds), and a coarse picture of it that tells "the same
// picture" apart from "something else" while ignoring a blinking caret.

#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

class QGuiApplication;

namespace bench {

// The Qt application of a benchmark program (made on first use).
QGuiApplication& BenchApp(int& argc, char** argv);

// The screen's pixels inside `region`.
QImage GrabRegion(const QRect& region);

// Grey averages of 4 x 4 pixel blocks.
struct CoarsePicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> blocks;
};
CoarsePicture Coarse(const QImage& image);

// True when at most `fraction` of the blocks differ by more than a small
// step in grey (a caret, a clock's minute changing).
bool SamePicture(const CoarsePicture& a, const CoarsePicture& b, double fraction = 0.003);

}  // namespace bench
