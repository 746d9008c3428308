/*
 * Picks a Windows name from version facts. The major number selects a helper, and the helper
 * switches on the minor number, sometimes also on platform, product type or processor. GetOsName
 * converts the platform's own pretty name instead.
 */
#include "foundation/util/OsName.h"

#include "foundation/util/TextConversion.h"
#include "platform/system/SystemInfo.h"

namespace {

CString NameForMajor4(const WindowsVersionFacts& f) {
  switch (f.minor) {
    case 0:
      if (f.platformId == kPlatformNt) return u"Microsoft Windows NT 4.0";
      if (f.platformId == kPlatformWindows) return u"Microsoft Windows 95";
      // Minor 0 with any other platform id gives an empty text, not the fallback text.
      return CString();
    case 10: return u"Microsoft Windows 98";
    case 90: return u"Microsoft Windows Me";
    default: return CString();
  }
}

CString NameForMajor5(const WindowsVersionFacts& f) {
  switch (f.minor) {
    case 0: return u"Microsoft Windows 2000";
    case 1: return u"Microsoft Windows XP";
    case 2:
      if (f.productType == kProductWorkstation && f.processorArchitecture == kProcessorAmd64) {
        return u"Microsoft Windows XP Professional x64 Edition";
      }
      // Version 5.2 covers both: only a workstation on an AMD64 processor is named the x64 XP
      // edition.
      return f.isServer2003R2 ? u"Microsoft Windows Server 2003 R2" : u"Microsoft Windows Server 2003";
    default: return CString();
  }
}

CString NameForMajor6(const WindowsVersionFacts& f) {
  bool workstation = f.productType == kProductWorkstation;
  switch (f.minor) {
    case 0: return workstation ? u"Microsoft Windows Vista" : u"Microsoft Windows Server 2008";
    case 1: return workstation ? u"Microsoft Windows 7" : u"Microsoft Windows Server 2008 R2";
    case 2: return workstation ? u"Microsoft Windows 8" : u"Microsoft Windows Server 2012";
    // Version 6.3 gives the same name for every product type.
    case 3: return u"Microsoft Windows 8.1";
    default: return CString();
  }
}

}  // namespace

CString WindowsOsName(const WindowsVersionFacts& facts) {
  switch (facts.major) {
    case 4: return NameForMajor4(facts);
    case 5: return NameForMajor5(facts);
    case 6: return NameForMajor6(facts);
    case 10:
      if (facts.minor == 0) return u"Microsoft Windows 10";
      // Other minors of major 10, and any major not listed, reach the fallback text below.
      break;
    default: break;
  }
  return u"未知操作系统";
}

std::string GetOsName() { return AnsiFromUtf8(sys::OsPrettyName()); }
