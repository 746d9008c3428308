#pragma once

// "ConfigInfo.json": remembered logins, written through the byte
// substitution and never read. Each student's is his own, in his own Audio
// folder (StudentFolders.h). Nothing adds an entry, so every save
// writes an empty list; the holder saves when it is destroyed.

#include "platform/text/CString.h"

#include <cstdint>
#include <map>

// "ConfigInfo.json" in the student's own Audio folder; empty when that
// folder cannot be had.
CString ConfigInfoPath();

struct sRememberedLogin {
  CString UserName;
  CString Pwd;
  std::int64_t LastLogTime = 0;
};

class ZConfigInfo {
 public:
  ZConfigInfo() = default;
  ~ZConfigInfo();
  ZConfigInfo(const ZConfigInfo&) = delete;
  ZConfigInfo& operator=(const ZConfigInfo&) = delete;

  // Writes the entries as a JSON array in key order (styled, ANSI, then
  // substituted). A file that cannot be written stays as it was.
  void Save() const;

 private:
  std::map<CString, sRememberedLogin> m_logins;
};
