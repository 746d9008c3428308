/*
 * Tracks one nested QEventLoop per window in a map keyed by handle. RunModalLoop adds the entry
 * and turns the loop. EndModalLoop and EndModalLoopOfDestroyedWindow exit it, and SetModalResult
 * stores the value that RunModalLoop reads back when exec returns. The entry is erased once the
 * loop has returned.
 */
#include "platform/window/ModalLoop.h"

#include <QEventLoop>
#include <QWidget>

#include <map>

#include "platform/window/WindowLifecycle.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "platform/window/WindowPlacement.h"

namespace {

// A null `loop` marks a result recorded through SetModalResult while no loop ran, since operator[]
// creates the entry.
struct ModalState {
  QEventLoop* loop = nullptr;
  int result = 0;
};

std::map<HWND, ModalState>& States() {
  static std::map<HWND, ModalState> states;
  return states;
}

}  // namespace

int RunModalLoop(HWND hwnd, HWND owner) {
  // A second loop for a window whose loop is still running is refused with -1.
  if (!IsGuiThread() || !IsWindow(hwnd) || IsInModalLoop(hwnd)) return -1;
  bool disabledOwner = false;
  // Only an owner that was enabled is disabled here, so the re-enable after the loop never enables
  // an owner that was already disabled before.
  if (owner != nullptr && owner != hwnd && IsWindow(owner) && IsWindowEnabled(owner)) {
    EnableWindow(owner, false);
    disabledOwner = true;
  }
  QEventLoop loop;
  // A value recorded before the loop came with a close that the window
  // refused: it is not this loop's result.
  States()[hwnd] = ModalState{&loop, 0};
  if (!IsWindowVisible(hwnd)) ShowWindow(hwnd, 5 /* SW_SHOW */);
  loop.exec(QEventLoop::AllEvents);
  // The result is read from the map, because EndModalLoop and SetModalResult write it there while
  // the loop runs.
  int result = States()[hwnd].result;
  States().erase(hwnd);
  if (disabledOwner && IsWindow(owner)) EnableWindow(owner, true);
  return result;
}

void SetModalResult(HWND hwnd, int result) { States()[hwnd].result = result; }

void EndModalLoop(HWND hwnd, int result) {
  auto it = States().find(hwnd);
  if (it == States().end()) return;
  it->second.result = result;
  if (it->second.loop != nullptr) it->second.loop->exit(0);
}

bool IsInModalLoop(HWND hwnd) {
  auto it = States().find(hwnd);
  return it != States().end() && it->second.loop != nullptr;
}

// The entry is kept when a loop runs, so RunModalLoop still reads the result recorded before
// destruction.
void EndModalLoopOfDestroyedWindow(HWND hwnd) {
  auto it = States().find(hwnd);
  if (it == States().end()) return;
  if (it->second.loop != nullptr) {
    it->second.loop->exit(0);
  } else {
    States().erase(it);  // a result set for a window that never ran a loop
  }
}
