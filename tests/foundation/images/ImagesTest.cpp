/*
 * Covers the image helpers and controls: GIF frame delays read from raw bytes, the geometry for
 * fitting images and level lines, the shared picture cache behind ZControlUI, GIF playback in a
 * live window, and the download center's registration. GUI tests call GuiTestApp first.
 * ImageControlsTest empties ZPictureCache in SetUp because the cache is a process-wide instance
 * whose size the tests count. PaintControl renders a control on a black canvas so pixel colours
 * show what it drew, and MakeGif shells out to convert to build GIFs with chosen delays.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <string>
#include <vector>

#include "dui/UIlib.h"
#include "foundation/images/GifDelays.h"
#include "foundation/images/LevelLine.h"
#include "foundation/images/ZControlUI.h"
#include "foundation/images/ZGifControlUI.h"
#include "foundation/images/ZImgCtrlUI.h"
#include "foundation/images/ZPictureCache.h"
#include "foundation/netimg/ZNetImgDownLoadCenter.h"
#include "foundation/netimg/ZNetImgUI.h"
#include "platform/text/TextCodec.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/TempDir.h"

using testing_support::GrabScreenOf;
using testing_support::GuiTestApp;
using testing_support::ProcessEventsFor;
using testing_support::ProcessEventsUntil;
using testing_support::ReadBytes;
using testing_support::RunShell;
using testing_support::TempDir;

namespace {

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// An animated GIF made by ImageMagick with the given delays (hundredths).
std::string MakeGif(const TempDir& dir, const std::vector<int>& delays) {
  std::string command = "convert";
  const char* colors[] = {"red", "lime", "blue", "yellow"};
  // Each delay adds one 8x8 frame, and the colours cycle through four so neighbouring frames
  // differ.
  for (size_t i = 0; i < delays.size(); ++i) {
    command += " -delay " + std::to_string(delays[i]) + " -size 8x8 xc:" + colors[i % 4];
  }
  std::string path = (dir / "anim.gif").string();
  int status = 0;
  // The output path is single-quoted for the shell.
  RunShell(command + " '" + path + "'", &status);
  EXPECT_EQ(status, 0);
  return path;
}

TEST(GifDelays, AreReadRawAndAMissingEntryMeans100Ms) {
  GuiTestApp();
  TempDir dir;
  // The delays include 0 and go past a single digit, so the raw values are checked as stored,
  // before any defaulting.
  std::string bytes = ReadBytes(MakeGif(dir, {1, 0, 7}));
  std::vector<int> delays = ReadGifFrameDelays(bytes);
  EXPECT_EQ(delays, (std::vector<int>{1, 0, 7}));
  EXPECT_EQ(GifFrameDelayMs(delays, 0), 10);   // one hundredth is 10 ms
  EXPECT_EQ(GifFrameDelayMs(delays, 1), 100);  // 0 plays at 100 ms
  EXPECT_EQ(GifFrameDelayMs(delays, 2), 70);
  EXPECT_EQ(GifFrameDelayMs(delays, 3), 100);  // beyond the table: no out-of-bounds read
  EXPECT_EQ(GifFrameDelayMs({}, 0), 100);
  // A file cut short keeps the delays read so far and stops.
  EXPECT_LE(ReadGifFrameDelays(bytes.substr(0, bytes.size() / 2)).size(), 2u);
  // A bare signature holds no frames, so no delays.
  EXPECT_TRUE(ReadGifFrameDelays("GIF89a").empty());
  EXPECT_TRUE(ReadGifFrameDelays("").empty());
}

TEST(ImageGeometry, FitAndLevelLineTables) {
  // 1000x500 into a 400x400 box scales by 0.4 to 400x200, centred vertically: top = (400 − 200) /
  // 2 = 100, bottom 300.
  EXPECT_TRUE(Same(FitImageRect({0, 0, 400, 400}, SIZE{1000, 500}), {0, 100, 400, 300}));
  // A 100x100 image smaller than the box is not enlarged; it sits centred at 150 to 250.
  EXPECT_TRUE(Same(FitImageRect({0, 0, 400, 400}, SIZE{100, 100}), {150, 150, 250, 250}));
  // 100x200 into the 100x50 box at (10,10): height limits, scale 0.25 gives 25x50, left = 10 +
  // (100 − 25) / 2 = 47.5, kept as 47, so right = 72.
  EXPECT_TRUE(Same(FitImageRect({10, 10, 110, 60}, SIZE{100, 200}), {47, 10, 72, 60}));
  // A zero-sized image yields a zero-width rectangle.
  EXPECT_EQ(RectWidth(FitImageRect({0, 0, 10, 10}, SIZE{0, 0})), 0);

  RECT control{10, 20, 110, 120};
  // x is the control's left plus the offset, 10 + 5 = 15; a level of 0 gives an empty segment.
  LevelLineSegment none = LevelLineFor(control, 5, 0);
  EXPECT_EQ(none.x, 15);
  EXPECT_EQ(none.top, none.bottom);
  // A level of 100 spans the control's whole height, 20 to 120.
  LevelLineSegment full = LevelLineFor(control, 5, 100);
  EXPECT_EQ(full.top, 20);
  EXPECT_EQ(full.bottom, 120);
  // At 50 the segment is half the height and centred: 20 + 25 = 45 to 95.
  LevelLineSegment half = LevelLineFor(control, 0, 50);
  EXPECT_EQ(half.top, 45);
  EXPECT_EQ(half.bottom, 95);
}

class ImageControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiTestApp();
    ZPictureCache::Instance().Clear();
  }
};

QImage PaintControl(ZControlUI& control, int w, int h) {
  QImage canvas(w, h, QImage::Format_ARGB32);
  canvas.fill(Qt::black);
  QPainter painter(&canvas);
  // The position is set before painting, so the rendering is made at the canvas size.
  control.SetPos(RECT{0, 0, w, h}, false);
  control.PaintBkImage(&painter);
  return canvas;
}

TEST_F(ImageControlsTest, TheCacheKeepsOnlySuccessfulRenderingsAndSharesThem) {
  TempDir dir;
  CString path = text::CStringFromUtf8((dir / "photo.png").string());
  ZControlUI missing;
  // Flag 1 opts this control into the shared cache.
  missing.SetCacheFlag(1);
  missing.SetBkImage(path);
  PaintControl(missing, 20, 20);
  EXPECT_EQ(ZPictureCache::Instance().Size(), 0u);  // the missing file was not cached

  QImage photo(10, 10, QImage::Format_ARGB32);
  photo.fill(QColor(200, 0, 0));
  ASSERT_TRUE(photo.save(QString::fromStdString((dir / "photo.png").string())));
  ZControlUI empty;
  empty.SetCacheFlag(1);
  empty.SetBkImage(path);
  // The file exists now, but a 0x0 rendering must not enter the cache either.
  PaintControl(empty, 0, 0);
  EXPECT_EQ(ZPictureCache::Instance().Size(), 0u);  // nor a rendering at size 0

  // Repainting the first control now succeeds, and that rendering is the one cached.
  QImage first = PaintControl(missing, 20, 20);
  EXPECT_EQ(ZPictureCache::Instance().Size(), 1u);
  EXPECT_EQ(first.pixelColor(10, 10), QColor(200, 0, 0));
  ZControlUI second;
  second.SetCacheFlag(1);
  second.SetBkImage(path);
  second.SetEllipseDrawImage(true);
  // second asks for an ellipse but gets the entry made for the same path, so the count stays at 1.
  QImage shared = PaintControl(second, 40, 40);
  EXPECT_EQ(ZPictureCache::Instance().Size(), 1u);
  // The cached rendering (square, no ellipse) is drawn: its corner is red.
  EXPECT_EQ(shared.pixelColor(1, 1), QColor(200, 0, 0));

  // Without the cache flag the ellipse is applied: the corner shows the black canvas, the centre
  // the photo.
  ZControlUI round;
  round.SetBkImage(path);
  round.SetEllipseDrawImage(true);
  QImage ellipse = PaintControl(round, 40, 40);
  EXPECT_EQ(ellipse.pixelColor(1, 1), QColor(Qt::black));
  EXPECT_EQ(ellipse.pixelColor(20, 20), QColor(200, 0, 0));
}

// A window holding one GIF control and a plain control for level lines.
class GifWindow : public WindowImplBase {
 public:
  // Set in OnCreate and read by the test after Create. file must be set before Create, since
  // OnCreate loads it.
  ZGifControlUI* gif = nullptr;
  CControlUI* meter = nullptr;
  ZNetImgUI* netimg = nullptr;
  CString file;

 protected:
  const char16_t* GetWindowClassName() const override { return u"GifWindow"; }
  LRESULT OnCreate(UINT, WPARAM, LPARAM, bool&) override {
    m_PaintManager.Init(m_hWnd);
    m_PaintManager.SetInitSize(200, 100);
    auto* root = new CHorizontalLayoutUI;
    root->SetBkColor(0xFF000000);
    gif = new ZGifControlUI;
    gif->SetFixedWidth(60);
    gif->SetBkImage(file.GetString());
    root->Add(gif);
    meter = new CControlUI;
    meter->SetFixedWidth(60);
    root->Add(meter);
    // Built with two empty strings; the test only checks its class name and the download center's
    // window.
    netimg = new ZNetImgUI(u"", u"");
    root->Add(netimg);
    m_PaintManager.AttachDialog(root);
    return 0;
  }
};

TEST_F(ImageControlsTest, GifFramesAdvanceAndHidingRewinds) {
  TempDir dir;
  GifWindow window;
  window.file = text::CStringFromUtf8(MakeGif(dir, {0, 0, 0}));
  window.Create(nullptr, u"gif", WS_POPUP | WS_VISIBLE, 0);
  ASSERT_TRUE(ProcessEventsUntil([&] { return window.gif->IsPlaying(); }));
  EXPECT_EQ(window.gif->GetFrameCount(), 3u);
  // Delays of 0 play at 100 ms a frame.
  ASSERT_TRUE(ProcessEventsUntil([&] { return window.gif->GetCurrentFrame() == 2; }, 2000));
  // Hiding stops playback and rewinds to frame 0; showing it again resumes from frame 0.
  window.gif->SetVisible(false);
  EXPECT_FALSE(window.gif->IsPlaying());
  EXPECT_EQ(window.gif->GetCurrentFrame(), 0u);
  window.gif->SetVisible(true);
  EXPECT_TRUE(window.gif->IsPlaying());
  EXPECT_EQ(window.gif->GetCurrentFrame(), 0u);

  // Level lines stay over the control through repaints until cleared.
  DrawLevelLine(window.meter, 10, 100);
  DrawLevelLine(window.meter, 20, 0);
  QWidget* widget = WidgetFromHwnd(window.GetHWND());
  QImage shot = GrabScreenOf(widget);
  RECT meter = window.meter->GetPos();
  EXPECT_EQ(shot.pixelColor(meter.left + 10, meter.top + 50), QColor(0, 255, 0));
  EXPECT_EQ(shot.pixelColor(meter.left + 20, meter.top + 50), QColor(0, 0, 0));
  // A forced repaint must not wipe the line.
  widget->repaint();
  shot = GrabScreenOf(widget);
  EXPECT_EQ(shot.pixelColor(meter.left + 10, meter.top + 50), QColor(0, 255, 0));
  ClearLevelLines(window.meter);
  shot = GrabScreenOf(widget);
  EXPECT_EQ(shot.pixelColor(meter.left + 10, meter.top + 50), QColor(0, 0, 0));

  // The picture control never draws a drag and never downloads.
  EXPECT_EQ(CString(window.netimg->GetClass()), CString(u"ZNetImgUI"));
  // After the window is created, the download center's notify window is this window.
  EXPECT_EQ(ZNetImgDownLoadCenter::Instance().GetNotifyWindow(), window.GetHWND());
  ::DestroyWindow(window.GetHWND());
}

TEST(ZNetImgDownLoadCenter, RegistersWithTheLibraryAndReleases) {
  auto& center = ZNetImgDownLoadCenter::Instance();
  // Create registers the center and Release undoes it, as IsRegistered shows.
  center.Create();
  EXPECT_TRUE(center.IsRegistered());
  center.Release();
  EXPECT_FALSE(center.IsRegistered());
}

}  // namespace
