#pragma once

// TextHandoffTable: lets a worker thread hand a text to a window although a
// posted message carries only two integers. The worker stores the text under
// a new id (Put) and posts the id; the window's thread takes the text out by
// that id (Take). Every operation holds the lock for its whole duration and
// copies the text in or out under it, so no text object is shared between
// threads. All operations may be called from any thread.

#include <map>
#include <mutex>

#include "platform/text/CString.h"

class TextHandoffTable {
 public:
  // Stores a copy of `text` under a new id: 1 first, never reused.
  int Put(const CString& text);
  // Moves the text of `id` into `out` and forgets the entry; false, with
  // `out` untouched, when the id is unknown or was already taken.
  bool Take(int id, CString& out);
  // Forgets every entry; ids keep counting.
  void Clear();

 private:
  std::mutex m_lock;
  std::map<int, CString> m_texts;
  int m_lastId = 0;
};

// The process-wide table.
TextHandoffTable& TheTextHandoffTable();
