#pragma once

// Opens the exam client's main window: creates PMainFrame on the heap (it
// deletes itself when its window is destroyed), creates its window without
// a parent as a visible overlapped window, centres it and runs it modally.
// `commandLineStudent` marks a student who came from the command line. UI
// thread; returns when the modal loop ends (once a main window has existed,
// the process normally ends inside it).

#include "platform/text/CString.h"

void RunMainFrameModal(const CString& commandLineStudent);
