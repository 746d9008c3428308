#pragma once

// The elements open at a point of a parse, innermost last. An end tag that
// closes the innermost element (the usual case) costs nothing more; one that
// does not is looked up by name in a table of the open elements, which is
// brought up to date only then, each open element entered at most once. So
// a document of any shape (deep nesting, end tags that match nothing or an
// outer element) parses in linear time.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

class OpenElements {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // `text` is the document; names are spans of it, which must outlive the
  // object.
  explicit OpenElements(std::u16string_view text) : m_text(text) {}

  // Room for `count` open elements at once, so that the stack is never
  // copied while it grows (pages not needed are never touched).
  void Reserve(std::size_t count) { m_stack.reserve(count); }

  // Opens `element`, whose name begins at `nameStart` (just after its "<").
  void Push(int element, std::size_t nameStart);
  // Closes the innermost element and returns it. Not on an empty stack.
  int Pop();
  // The innermost open element; 0 when none is open.
  int Innermost() const { return m_stack.empty() ? 0 : m_stack.back().element; }
  std::size_t Size() const { return m_stack.size(); }
  // The element at `position` (0 = outermost).
  int At(std::size_t position) const { return m_stack[position].element; }
  // The position of the innermost open element named exactly `name`, or
  // kNone.
  std::size_t FindInnermost(std::u16string_view name);

 private:
  struct Entry {
    int element;
    std::uint32_t nameStart;
  };
  std::u16string_view NameOf(const Entry& entry) const;
  // Enters the open elements not yet in the table.
  void IndexOpenElements();

  std::u16string_view m_text;
  std::vector<Entry> m_stack;
  // The table covers the first m_indexed positions of the stack: per name,
  // the innermost of them, or kNoPosition; and per indexed position, the
  // position of the next outer open element of the same name.
  std::size_t m_indexed = 0;
  std::vector<std::uint32_t> m_previousOfName;
  static constexpr std::uint32_t kNoPosition = 0xFFFFFFFFu;
  std::unordered_map<std::u16string_view, std::uint32_t> m_innermostOfName;
};
