/*
 * Keeps the stack of open elements and a name table over its first m_indexed positions, built only
 * when FindInnermost needs it. Push and Pop work on the stack; FindInnermost answers directly when
 * the innermost element has the name and otherwise first enters the positions not yet indexed. Pop
 * undoes a position's table entry when that position leaves the indexed part.
 */
#include "updater/xml/OpenElements.h"

#include "updater/xml/XmlNodeScanner.h"

std::u16string_view OpenElements::NameOf(const Entry& entry) const {
  return TagNameForMatching(m_text, entry.nameStart);
}

void OpenElements::Push(int element, std::size_t nameStart) {
  m_stack.push_back({element, static_cast<std::uint32_t>(nameStart)});
}

int OpenElements::Pop() {
  const Entry& top = m_stack.back();
  int element = top.element;
  // Only a popped position inside the table restores its name's previous innermost position, since
  // a position never indexed changed nothing there.
  if (m_stack.size() <= m_indexed) {
    // Names stay in the table once entered, so that closing never frees and
    // entering the same name again never allocates.
    m_indexed = m_stack.size() - 1;
    m_innermostOfName[NameOf(top)] = m_previousOfName[m_indexed];
    m_previousOfName.pop_back();
  }
  m_stack.pop_back();
  return element;
}

void OpenElements::IndexOpenElements() {
  for (; m_indexed < m_stack.size(); ++m_indexed) {
    auto [innermost, added] = m_innermostOfName.try_emplace(NameOf(m_stack[m_indexed]), kNoPosition);
    m_previousOfName.push_back(innermost->second);
    innermost->second = static_cast<std::uint32_t>(m_indexed);
  }
}

std::size_t OpenElements::FindInnermost(std::u16string_view name) {
  if (m_stack.empty()) return kNone;
  if (NameOf(m_stack.back()) == name) return m_stack.size() - 1;
  IndexOpenElements();
  auto found = m_innermostOfName.find(name);
  return found == m_innermostOfName.end() || found->second == kNoPosition ? kNone : found->second;
}
