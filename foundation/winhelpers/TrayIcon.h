#pragma once

// The process's tray record. The client registers no notification-area
// icon, so changing the tip or removing the icon changes only the record and
// has no visible effect. GUI thread.

#include "platform/text/CString.h"
#include "platform/types.h"

constexpr UINT NIF_MESSAGE = 0x01;
constexpr UINT NIF_ICON = 0x02;
constexpr UINT NIF_TIP = 0x04;

struct TrayIconRecord {
  HWND window = nullptr;
  UINT id = 0;
  UINT flags = 0;
  UINT callbackMessage = 0;
  char16_t tip[128] = {};
  bool added = false;
};

TrayIconRecord& TheTrayIconRecord();

// Puts `tip`, cut to 127 characters, into the record's tip.
void SetTrayTip(const CString& tip);
// Removes the record's icon.
void DeleteTrayIcon();
