#pragma once

// The Qt application object of a GUI test (one per test process, made on
// first use on the calling thread, which becomes the GUI thread), and a
// deadline-bound wait that keeps the event loop turning.

#include <QImage>
#include <QPoint>
#include <QRect>

#include <functional>
#include <string>

class QApplication;
class QObject;
class QWidget;

namespace testing_support {

QApplication& GuiTestApp();

// Processes events until `done` is true or `timeoutMs` has passed; returns
// the last value of `done`. The limit is only there to end a test whose
// state never comes: a loaded machine (sanitizers, tests running beside
// this one) may take many times longer than a quiet one.
bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs = 30000);

// Processes events for a while (for things that must NOT happen).
void ProcessEventsFor(int milliseconds);

// Returns once the GUI thread has handled everything posted to it before the
// call (messages posted to windows included: they are handled in the order
// they were posted), processing events meanwhile; false when that takes
// longer than `timeoutMs`.
bool WaitForPostedWork(int timeoutMs = 30000);

// The picture of a window (its top-level) as it paints itself, native child
// widgets included. Taken from the window's own rendering, so that windows
// of tests running beside this one cannot cover it.
QImage GrabScreenOf(QWidget* widget);

// What the screen itself shows in `area` (global coordinates), windows of
// other programs included. Only the area is read: the whole screen is 8 MB,
// and reading it in a loop keeps the GUI thread (the thread the browser
// engine works on too) busy for most of the wait.
QImage GrabScreenArea(const QRect& area);
// The screen's colour at one point.
QRgb ScreenPixelAt(const QPoint& point);

// Keeps an image as a test artifact under the build tree
// ($LUMOVA_BINARY_DIR/test-artifacts/<name>.png); returns its path.
std::string SaveArtifact(const QImage& image, const std::string& name);

// Returns once the X server has answered a question asked now, twice: every
// event it had sent this process (input that xdotool made and waited for,
// say) has then been handled, and so has what that handling asked of the
// server (a window moved, mapped or destroyed). Fails the test, and returns
// false, when the server gives no answer within `timeoutMs`.
bool WaitUntilInputHandled(int timeoutMs = 30000);

// Runs xdotool with `args` and returns once the input it made has been
// handled (WaitUntilInputHandled).
void RunXdotool(const std::string& args);

// Whether the widget's window is on the screen: mapped and exposed by the X
// server, so that a click or a key can reach it. False for null.
bool IsOnScreen(QWidget* widget);

// Runs `act` once, as soon as `ready` holds: looks every 20 ms, also while a
// modal loop runs, until `scope` goes. For a window that the call under test
// shows and runs modally.
void WhenReady(QObject* scope, std::function<bool()> ready, std::function<void()> act);

// Clicks with the real mouse (xdotool) at a point of a widget, after raising
// and activating its window (tests running beside this one show windows
// too); returns once the click has been handled (a modal window it opened
// has ended by then).
void ClickAt(QWidget* widget, int x, int y);

// The shown window of this process whose window class is `className` (the
// toolkit's windows name their widget after it), or null.
QWidget* FindShownWindow(const char* className);

// Presses the real mouse at a point of the widget, moves it by (dx, dy) and
// releases it, after raising and activating the widget's window; returns
// once the release has been handled and a move it made is done.
void DragBy(QWidget* widget, QPoint from, int dx, int dy);

}  // namespace testing_support
