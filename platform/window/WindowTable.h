#pragma once

// The process's table of live windows: handle -> widget and message handler.
// Handles are numbers handed out once and never reused, so a stale handle can
// never reach another window. Lookups of validity may come from any thread;
// widget and handler access is for the GUI thread.

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/window/Window.h"

class WindowTable {
 public:
  static WindowTable& Instance();

  // GUI thread.
  HWND Add(QWidget* widget, MessageHandler handler);
  // Removes the entry; returns its handler (empty when there was none) so
  // that the caller can deliver the last messages after the handle died.
  std::shared_ptr<MessageHandler> Remove(HWND hwnd);
  void SetHandler(HWND hwnd, MessageHandler handler);
  QWidget* Widget(HWND hwnd) const;
  std::shared_ptr<MessageHandler> Handler(HWND hwnd) const;
  HWND Find(const QWidget* widget) const;
  // The window whose top-level native window has this X11 id.
  HWND FindByNativeId(std::uint32_t windowId) const;
  std::vector<HWND> All() const;

  // Any thread.
  bool Contains(HWND hwnd) const;

  // Handles of this process are small numbers; handles of other processes'
  // windows carry the X11 window id above this tag bit.
  static constexpr std::uintptr_t kForeignTag = std::uintptr_t{1} << 40;
  static bool IsForeign(HWND hwnd) { return (Key(hwnd) & kForeignTag) != 0; }
  static std::uint32_t ForeignWindowId(HWND hwnd) { return static_cast<std::uint32_t>(Key(hwnd)); }
  static HWND ForeignHandle(std::uint32_t windowId) { return reinterpret_cast<HWND>(kForeignTag | windowId); }

 private:
  struct Entry {
    QPointer<QWidget> widget;
    std::shared_ptr<MessageHandler> handler;
  };
  static std::uintptr_t Key(HWND hwnd) { return reinterpret_cast<std::uintptr_t>(hwnd); }

  mutable std::mutex m_mutex;
  std::unordered_map<std::uintptr_t, Entry> m_entries;
  std::uintptr_t m_nextKey = 0x10010;
};
