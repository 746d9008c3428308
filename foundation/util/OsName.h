#pragma once

// The operating system's name, as the heartbeat reports it.

#include "platform/text/CString.h"

#include <string>

// What the Windows naming table looks at.
struct WindowsVersionFacts {
  int major = 0;
  int minor = 0;
  int platformId = 2;             // 1 Windows 9x, 2 NT
  int productType = 1;            // 1 workstation, else server
  int processorArchitecture = 0;  // 9 x64
  bool isServer2003R2 = false;    // the SM_SERVERR2 metric
};

constexpr int kPlatformWindows = 1;
constexpr int kPlatformNt = 2;
constexpr int kProductWorkstation = 1;
constexpr int kProcessorAmd64 = 9;

// The Windows name for a version, e.g. "Microsoft Windows 7"; empty for an
// unknown minor version of a known major one, "未知操作系统" for an unknown major.
CString WindowsOsName(const WindowsVersionFacts& facts);

// The running system's name in the ANSI code page: PRETTY_NAME of
// /etc/os-release (e.g. "Debian GNU/Linux 12 (bookworm)").
std::string GetOsName();
