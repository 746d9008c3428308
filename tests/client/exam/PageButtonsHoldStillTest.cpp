// The exam page's buttons hold still while the client plays and records:
// the built client, started with the student on the command line, runs the
// sample exam's first part. The test watches the screen as fast as it can
// read it. From the exam's introduction on, the page's action bar stays at
// one height, also while the client's playback or recording row shows below
// the page; "下一题" after a recording and "开始录音" after a playback are
// clicked the moment they are first seen, stay where they were first seen
// until they go, and the click is taken.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "tests/support/ExamClientDriver.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"

using namespace testing_support;

namespace {

// The line above the page's action bar (and below its top bar).
const QColor kPageRule(0xDD, 0xE5, 0xE2);

// The page area of the screen, read straight from the display (an order of
// magnitude faster than a screenshot file), in screen coordinates.
QImage GrabPageArea() {
  const QRect area = client_places::PageArea();
  QImage part = QGuiApplication::primaryScreen()
                    ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                    .toImage()
                    .convertToFormat(QImage::Format_RGB32);
  QImage screen(area.right() + 1, area.bottom() + 1, QImage::Format_RGB32);
  screen.fill(Qt::black);
  for (int y = 0; y < part.height(); ++y) {
    std::copy_n(reinterpret_cast<const QRgb*>(part.constScanLine(y)), part.width(),
                reinterpret_cast<QRgb*>(screen.scanLine(area.y() + y)) + area.x());
  }
  return screen;
}

bool Near(QRgb pixel, const QColor& colour) {
  return std::abs(qRed(pixel) - colour.red()) <= 3 && std::abs(qGreen(pixel) - colour.green()) <= 3 &&
         std::abs(qBlue(pixel) - colour.blue()) <= 3;
}

// The top of the page's action bar: the lowest line across most of the page
// in the colour of its rule, in the page's lower half (the top bar has the
// same rule); -1 when the page shows none.
int ActionBarTop(const QImage& screen) {
  const QRect area = client_places::PageArea();
  for (int y = area.bottom(); y >= area.center().y(); --y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
    int ruled = 0;
    for (int x = area.left(); x <= area.right(); x += 4) ruled += Near(line[x], kPageRule);
    if (ruled * 4 > area.width() * 6 / 10) return y;
  }
  return -1;
}

// The page's primary button; an empty box when none shows.
QRect PrimaryButton(const QImage& screen) {
  const std::vector<QRect> boxes = FindColourBoxes(screen, kPagePrimaryButton, client_places::PageArea(), 2000);
  return boxes.empty() ? QRect() : boxes.front();
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class PageButtonsHoldStillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiTestApp();
    // Chromium refuses its sandbox to root; the tests may run as root.
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  }

  // One look at the page: where its action bar stands is noted.
  QImage Look() {
    const QImage screen = GrabPageArea();
    m_barTops.insert(ActionBarTop(screen));
    return screen;
  }

  // Waits (up to `timeoutMs`) for the primary button, clicks it in the same
  // moment it is first seen, then keeps looking until it has gone or shows
  // another text (the click was taken). Until then it must stand where it
  // was first seen: the same picture anywhere else is the button moved.
  void ClickTheMomentItShows(const std::string& what, int timeoutMs) {
    QImage screen;
    QRect first;
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
          screen = Look();
          first = PrimaryButton(screen);
          return !first.isEmpty();
        },
        timeoutMs))
        << what << " never showed";
    const QImage picture = screen.copy(first);
    ClickScreen(first.center().x(), first.center().y());
    ParkMouse();  // the hovered button has another colour
    std::set<std::pair<int, int>> elsewhere;
    const bool taken = ProcessEventsUntil(
        [&] {
          screen = Look();
          bool stillThere = false;
          for (const QRect& box : FindColourBoxes(screen, kPagePrimaryButton, client_places::PageArea(), 2000)) {
            if (box.size() != first.size() || screen.copy(box) != picture) continue;
            if (box == first) stillThere = true;
            else elsewhere.insert({box.x(), box.y()});
          }
          return !stillThere && elsewhere.empty();
        },
        60000);
    for (const auto& [x, y] : elsewhere) {
      ADD_FAILURE() << what << " moved from (" << first.x() << ", " << first.y() << ") to (" << x << ", " << y
                    << ") after it showed";
    }
    EXPECT_TRUE(taken) << "the click on " << what << " the moment it showed was not taken";
  }

  std::set<int> m_barTops;
};

TEST_F(PageButtonsHoldStillTest, AfterAPlaybackAndARecordingTheButtonStaysWhereItShowsAndTakesTheFirstClick) {
  InvigilatorSim sim;
  PrepareClientProgramFolder(sim.Port());
  // The student speaks: an answer without sound is not sent, the page offers
  // the item again instead.
  MicrophoneSpeech voice("Good morning. My name is Tom.");
  ExamClientProcess client;
  ASSERT_TRUE(client.Start({"20230101"}));

  // The introduction, then the first part's instruction.
  const QRect start = WaitForPagePrimaryButton(180000);
  ASSERT_FALSE(start.isEmpty()) << "the exam page never offered \"开始考试\"";
  const int barTop = ActionBarTop(GrabPageArea());
  ASSERT_GT(barTop, 0) << "the page's action bar is found";
  ASSERT_NO_FATAL_FAILURE(ClickTheMomentItShows("\"开始考试\"", 30000));
  ASSERT_NO_FATAL_FAILURE(ClickTheMomentItShows("\"开始本部分\"", 30000));

  // The first sentence plays, the answer is recorded at once; then "下一题".
  ASSERT_TRUE(ProcessEventsUntil([&] { return PrimaryButton(Look()).isEmpty(); }, 30000));
  ASSERT_NO_FATAL_FAILURE(ClickTheMomentItShows("\"下一题\" after a recording", 120000));
  // The second sentence plays; then "开始录音" ends its preparation early.
  ASSERT_NO_FATAL_FAILURE(ClickTheMomentItShows("\"开始录音\" after a playback", 120000));
  TakeScreen("page_buttons_recording_started");
  // The early recording is the second answer the simulator receives; the
  // page then offers the next step at the same place.
  ASSERT_TRUE(ProcessEventsUntil(
      [&] {
        Look();
        return Occurrences(sim.RequestsJson(), "/proxy/listenfile/correct") >= 2;
      },
      120000))
      << "the second answer never arrived";
  ASSERT_NO_FATAL_FAILURE(ClickTheMomentItShows("\"进入下一部分\" after a recording", 120000));

  m_barTops.erase(-1);  // looks between two pages
  EXPECT_EQ(m_barTops, std::set<int>{barTop}) << "the page's action bar moved while media played and recorded";
  client.Kill();
}

}  // namespace
