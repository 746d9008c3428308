#pragma once

// Registering an installation with the system: the Uninstall entry, the
// links and the auto-start value. Worker thread.

#include "platform/text/CString.h"

class ZInstallObj;

// All steps below, in order; each failure is ignored so that the others
// still run.
void RegisterInstallation(const ZInstallObj& engine);

// The product's Uninstall entry (created or rewritten), with the install
// date, the version of `programPath` and the payload's unpacked size.
void WriteUninstallEntry(const ZInstallObj& engine, const CString& programPath);

// The desktop link (when chosen), the start-menu folder with the program and
// uninstall links, and the quick-launch link with what this Windows version
// does with it (when chosen).
void CreateProductLinks(const ZInstallObj& engine, const CString& programPath);

// Writes the Run value named after the project (REG_SZ, the program path),
// or deletes it when auto-start is off.
void WriteAutoStartValue(const CString& projectName, bool autoStart, const CString& programPath);

// What the quick-launch option does with the link, by Windows version: a
// copy in the Quick Launch folder named after the brand (5), a taskbar pin
// (6) or a start-screen pin (10). Pins do nothing here.
void CopyLinkToQuickLaunch(const CString& linkPath, const CString& brandName);
void PinToTaskbar(const CString& linkPath);
void PinToStartScreen(const CString& linkPath);
