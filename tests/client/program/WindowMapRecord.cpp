/*
 * Keeps, for each window id, the last place the server reported and whether the window is mapped,
 * fed by the root window's SubstructureNotify events on a display connection of its own. Events
 * are read only when MovedWhileMapped drains the queue, so between calls nothing changes. A
 * ConfigureNotify that takes a mapped window away from the place its MapNotify found adds one line
 * to the text, at most once per mapping.
 */
#include "tests/client/program/WindowMapRecord.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <map>

namespace testing_support {

namespace {

// The defaulted equality compares all four fields, so a change of size alone counts as leaving the
// mapped place.
struct Place {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Place&) const = default;
};

// The X geometry form, width x height + x + y: a 800 by 600 window at 10,20 gives 800x600+10+20;
// 64 bytes hold four ints with room to spare.
std::string Text(const Place& place) {
  char text[64];
  std::snprintf(text, sizeof text, "%dx%d+%d+%d", place.width, place.height, place.x, place.y);
  return text;
}

struct TopLevel {
  Place place;
  bool mapped = false;
  Place mappedAt;
  bool moved = false;  // already told, for this mapping
};

}  // namespace

// operator[] on windows creates a zeroed entry for a window first seen in a configure or map
// report, such as one made before the record; its place stays 0x0+0+0 until a ConfigureNotify
// fills it.
struct WindowMapRecord::State {
  Display* display = nullptr;
  std::map<unsigned long, TopLevel> windows;
  // The lines told so far; it only grows, so each call returns every line since the record was
  // made.
  std::string moved;

  void Handle(const XEvent& event) {
    switch (event.type) {
      case CreateNotify: {
        const XCreateWindowEvent& e = event.xcreatewindow;
        windows[e.window].place = {e.x, e.y, e.width, e.height};
        break;
      }
      case ConfigureNotify: {
        const XConfigureEvent& e = event.xconfigure;
        TopLevel& window = windows[e.window];
        window.place = {e.x, e.y, e.width, e.height};
        // Only the first departure after a MapNotify is told: a window mapped at 0x0+0+0 and then
        // configured to 800x600+100+50 gives one line, and later moves stay silent until it is
        // mapped again.
        if (window.mapped && !window.moved && window.place != window.mappedAt) {
          char id[32];
          std::snprintf(id, sizeof id, "0x%lx", e.window);
          moved += std::string(id) + " mapped at " + Text(window.mappedAt) + ", then at " + Text(window.place) + "\n";
          window.moved = true;
        }
        break;
      }
      case MapNotify: {
        TopLevel& window = windows[event.xmap.window];
        window.mapped = true;
        window.mappedAt = window.place;
        window.moved = false;
        break;
      }
      case UnmapNotify: windows[event.xunmap.window].mapped = false; break;
      // Erasing lets a reused id start without the old window's mapped state.
      case DestroyNotify: windows.erase(event.xdestroywindow.window); break;
      default: break;
    }
  }
};

WindowMapRecord::WindowMapRecord() : m_state(std::make_unique<State>()) {
  m_state->display = XOpenDisplay(nullptr);
  if (m_state->display == nullptr) return;
  XSelectInput(m_state->display, DefaultRootWindow(m_state->display), SubstructureNotifyMask);
  // The selection is in force once the server has it.
  XSync(m_state->display, False);
}

WindowMapRecord::~WindowMapRecord() {
  if (m_state->display != nullptr) XCloseDisplay(m_state->display);
}

bool WindowMapRecord::Listening() const { return m_state->display != nullptr; }

std::string WindowMapRecord::MovedWhileMapped() {
  if (m_state->display == nullptr) return {};
  // Everything the server has reported until now.
  XSync(m_state->display, False);
  while (XPending(m_state->display) > 0) {
    XEvent event;
    XNextEvent(m_state->display, &event);
    m_state->Handle(event);
  }
  return m_state->moved;
}

}  // namespace testing_support
