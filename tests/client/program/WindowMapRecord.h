#pragma once

// What the X server reports of the test display's top-level windows, from
// the record's making on: where each window was when it was mapped, and
// whether it moved or changed its size while it was mapped. A window that
// is shown before it has its place is on the screen for a moment where it
// was made (the screen's top left corner), then jumps. Read on an X
// connection of the record's own; the test's display is the test's alone.

#include <memory>
#include <string>

namespace testing_support {

class WindowMapRecord {
 public:
  WindowMapRecord();
  ~WindowMapRecord();
  WindowMapRecord(const WindowMapRecord&) = delete;
  WindowMapRecord& operator=(const WindowMapRecord&) = delete;

  // False when the display could not be reached.
  bool Listening() const;
  // Reads the reports so far; then one line for each time a mapped window
  // left the place it was mapped at (its id, its place when mapped and the
  // place it went to), empty when none did.
  std::string MovedWhileMapped();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace testing_support
