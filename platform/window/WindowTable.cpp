/*
 * Process-wide registry of our windows: each handle is a counter key mapping to a widget and an
 * optional message handler, and every member takes the one mutex, so any thread may query it. Keys
 * only grow, so a removed handle never names another window. Handlers are held by shared pointer,
 * so a caller can run one after the lock is released and after the entry is gone.
 */
#include "platform/window/WindowTable.h"

#include <algorithm>

WindowTable& WindowTable::Instance() {
  static WindowTable table;
  return table;
}

HWND WindowTable::Add(QWidget* widget, MessageHandler handler) {
  std::lock_guard lock(m_mutex);
  std::uintptr_t key = m_nextKey;
  // Keys are never handed out twice: a removed key stays invalid instead of naming a newer window.
  m_nextKey += 4;
  Entry entry;
  entry.widget = widget;
  // An empty handler is stored as null, so Handler returns null and delivery falls back to
  // DefWindowProc.
  if (handler) entry.handler = std::make_shared<MessageHandler>(std::move(handler));
  m_entries.emplace(key, std::move(entry));
  return reinterpret_cast<HWND>(key);
}

std::shared_ptr<MessageHandler> WindowTable::Remove(HWND hwnd) {
  std::lock_guard lock(m_mutex);
  auto it = m_entries.find(Key(hwnd));
  if (it == m_entries.end()) return nullptr;
  // The handler is returned rather than dropped, so the caller can still deliver WM_DESTROY or
  // WM_NCDESTROY after the handle stops being valid.
  auto handler = std::move(it->second.handler);
  m_entries.erase(it);
  return handler;
}

void WindowTable::SetHandler(HWND hwnd, MessageHandler handler) {
  std::lock_guard lock(m_mutex);
  auto it = m_entries.find(Key(hwnd));
  if (it == m_entries.end()) return;
  it->second.handler = handler ? std::make_shared<MessageHandler>(std::move(handler)) : nullptr;
}

QWidget* WindowTable::Widget(HWND hwnd) const {
  std::lock_guard lock(m_mutex);
  auto it = m_entries.find(Key(hwnd));
  return it == m_entries.end() ? nullptr : it->second.widget.data();
}

std::shared_ptr<MessageHandler> WindowTable::Handler(HWND hwnd) const {
  std::lock_guard lock(m_mutex);
  auto it = m_entries.find(Key(hwnd));
  return it == m_entries.end() ? nullptr : it->second.handler;
}

HWND WindowTable::Find(const QWidget* widget) const {
  std::lock_guard lock(m_mutex);
  for (const auto& [key, entry] : m_entries) {
    if (entry.widget == widget) return reinterpret_cast<HWND>(key);
  }
  return nullptr;
}

bool WindowTable::Contains(HWND hwnd) const {
  std::lock_guard lock(m_mutex);
  return m_entries.count(Key(hwnd)) != 0;
}

// Only top-level widgets match; a widget without a native window yet has id 0.
HWND WindowTable::FindByNativeId(std::uint32_t windowId) const {
  std::lock_guard lock(m_mutex);
  for (const auto& [key, entry] : m_entries) {
    if (entry.widget && entry.widget->isWindow() && entry.widget->internalWinId() == windowId) {
      return reinterpret_cast<HWND>(key);
    }
  }
  return nullptr;
}

std::vector<HWND> WindowTable::All() const {
  std::lock_guard lock(m_mutex);
  std::vector<HWND> handles;
  for (const auto& [key, entry] : m_entries) handles.push_back(reinterpret_cast<HWND>(key));
  // Sorted by key, which is registration order because keys only grow.
  std::sort(handles.begin(), handles.end());
  return handles;
}
