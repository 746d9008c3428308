#pragma once

// Opens the exam client's main window: creates PMainFrame on the heap (it
// deletes itself when its window is destroyed), creates its window without
// a parent as a visible overlapped window, centres it and runs it modally.
// UI thread; returns when the modal loop ends (once a main window has
// existed, the process normally ends inside it).

#include <functional>

#include "platform/text/CString.h"
#include "platform/types.h"

struct MainFrameStart {
  // Marks a student who came from the command line.
  CString commandLineStudent;
  // The student's login still runs (PMainFrame::SetStudentLookingUp).
  bool studentLookingUp = false;
  // Told the window's handle once it exists, before it runs modally.
  std::function<void(HWND)> created;
};

void RunMainFrameModal(const MainFrameStart& start);
