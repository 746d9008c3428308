#pragma once

// The updater's window module: everything of the Update program except its
// command words, in a library beside the program that the program loads only
// for a run with a window. The command words are asked before every start of
// the exam client, and loading the window's libraries (Qt, X11, GL) for them
// took longer than the answer itself.

#include "platform/text/CString.h"

// The module's file name, in the program's folder.
inline const CString kUpdateWindowModuleName = CString(u"libUpdateWindow.so");
// Its entry point: int (int argc, char** argv), the program's exit code.
inline constexpr const char* kUpdateWindowEntry = "LumovaUpdateWindowMain";
