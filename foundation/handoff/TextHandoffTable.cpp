/*
 * Guards the id counter and the map with one mutex; ids come from a counter that only increases.
 */
#include "foundation/handoff/TextHandoffTable.h"

int TextHandoffTable::Put(const CString& text) {
  std::lock_guard lock(m_lock);
  ++m_lastId;
  m_texts.emplace(m_lastId, text);
  return m_lastId;
}

bool TextHandoffTable::Take(int id, CString& out) {
  std::lock_guard lock(m_lock);
  auto it = m_texts.find(id);
  if (it == m_texts.end()) return false;
  out = it->second;
  // Erasing the entry makes a second Take of the same id return false.
  m_texts.erase(it);
  return true;
}

void TextHandoffTable::Clear() {
  std::lock_guard lock(m_lock);
  m_texts.clear();
}

TextHandoffTable& TheTextHandoffTable() {
  static TextHandoffTable table;
  return table;
}
