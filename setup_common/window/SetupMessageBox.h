#pragma once

// The setup programs' plain message box (the class library's box on
// Windows): a text, a title and a set of buttons, run modally; returns the
// button chosen. Closing the box answers Cancel (or No / OK where there is
// no Cancel). GUI thread; a QApplication must exist.

#include "platform/text/CString.h"
#include "platform/types.h"

inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;

inline constexpr int IDOK_BUTTON = 1;
inline constexpr int IDCANCEL_BUTTON = 2;
inline constexpr int IDRETRY = 4;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

int SetupMessageBox(const CString& text, const CString& title, UINT type);
