/*
 * Builds the main frame on the heap, creates its window, centres it and runs it modally.
 */
#include "client/mainframe/MainFrameLauncher.h"

#include "client/mainframe/PMainFrame.h"
#include "dui/window/WindowStyle.h"

namespace {
constexpr DWORD kMainFrameStyle = 0x10CF0000;  // visible overlapped window
constexpr DWORD kWindowEdge = 0x100;
}  // namespace

void RunMainFrameModal(const MainFrameStart& start) {
  auto* frame = new PMainFrame(start.phases);  // deletes itself with its window
  frame->SetCommandLineStudent(start.commandLineStudent);
  // If the window cannot be created, no final message will delete the frame, so it is deleted
  // here.
  if (frame->Create(nullptr, u"", kMainFrameStyle, kWindowEdge) == nullptr) {
    delete frame;
    return;
  }
  frame->CenterWindow();
  frame->ShowModal();
}
