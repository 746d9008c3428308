#pragma once

// The exam client's message boxes. Every box of the client goes through
// ShowClientMessage, so that a test can answer a box in advance instead of
// clicking it. UI thread.

#include "platform/text/CString.h"
#include "platform/types.h"

#include <functional>
#include <optional>

// The class library's box flags that the client uses.
inline constexpr UINT MB_OK = 0x00;
inline constexpr UINT MB_ICONINFORMATION = 0x40;

// Shows ZMessageBoxDlg over `parent` (null: no owner) with the box flags of
// ZMessageBoxDlg::Show; returns 1 for OK, 2 for Cancel or a close.
UINT ShowClientMessage(HWND parent, const CString& title, const CString& text, UINT flags);

// The class library's application message box, as the client's box titled
// with the product name: MB_OK plain, MB_ICONINFORMATION with the
// information icon. Returns 1 (IDOK) or 2.
UINT AfxMessageBox(const CString& text, UINT type = MB_OK);

// Tests: sees every box before it is shown, with its text. When it returns a
// value, the box is not shown and that value is the answer. An empty
// function removes the observer.
using MessageBoxObserver = std::function<std::optional<UINT>(const CString& title, const CString& text)>;
void SetMessageBoxObserver(MessageBoxObserver observer);
