/*
 * Grabs parts of the screen and reduces them to coarse grey pictures that can be compared.
 * GrabRegion reads the primary screen of the application BenchApp makes, so BenchApp has to run
 * first; Coarse averages 4 x 4 pixel blocks, and SamePicture counts the blocks whose grey differs
 * by more than 12 of 255.
 */
#include "bench/support/ScreenProbe.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdlib>

namespace bench {

namespace {
constexpr int kBlock = 4;
constexpr int kGreyStep = 12;
}  // namespace

QGuiApplication& BenchApp(int& argc, char** argv) {
  // Created once and never deleted, so later calls return the first application and ignore their
  // arguments.
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

QImage GrabRegion(const QRect& region) {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen->grabWindow(0, region.x(), region.y(), region.width(), region.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

CoarsePicture Coarse(const QImage& image) {
  CoarsePicture picture;
  // Integer division drops edge pixels that do not fill a block: 1022 pixels wide gives 255
  // blocks.
  picture.width = image.width() / kBlock;
  picture.height = image.height() / kBlock;
  picture.blocks.resize(static_cast<std::size_t>(picture.width) * picture.height);
  for (int by = 0; by < picture.height; ++by) {
    for (int bx = 0; bx < picture.width; ++bx) {
      int sum = 0;
      for (int y = by * kBlock; y < (by + 1) * kBlock; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x) sum += qGray(line[x]);
      }
      picture.blocks[static_cast<std::size_t>(by) * picture.width + bx] =
          static_cast<std::uint8_t>(sum / (kBlock * kBlock));
    }
  }
  return picture;
}

bool SamePicture(const CoarsePicture& a, const CoarsePicture& b, double fraction) {
  if (a.width != b.width || a.height != b.height) return false;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.blocks.size(); ++i) {
    if (std::abs(int(a.blocks[i]) - int(b.blocks[i])) > kGreyStep) ++differing;
  }
  // With the default fraction 0.003, a 1024 x 768 window (256 x 192 = 49152 blocks) may have up to
  // 147 differing blocks.
  return static_cast<double>(differing) <= fraction * static_cast<double>(a.blocks.size());
}

}  // namespace bench
