#pragma once

// Opens the exam client's main window: creates PMainFrame on the heap (it
// deletes itself when its window is destroyed), creates its window without
// a parent as a visible overlapped window, centres it and runs it modally.
// UI thread; returns when the modal loop ends (once a main window has
// existed, the process normally ends inside it).

#include "platform/text/CString.h"

class StartupPhases;

struct MainFrameStart {
  // Marks a student who came from the command line.
  CString commandLineStudent;
  // The client's start-up sequence, told of the window's moments; none for
  // a window on its own.
  StartupPhases* phases = nullptr;
};

void RunMainFrameModal(const MainFrameStart& start);
