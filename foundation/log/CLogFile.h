#pragma once

// CLogFile: the program's diagnostic log, one text file per start, in the
// ANSI code page. Each line is "<UTC+8 time>:" + message + CR LF and is
// handed to the kernel at once, so the log is complete up to the last line
// when the process dies.
//
// The exam client writes its log only while "LogConfig.txt" lies beside the
// executable; the updater's variant (SetRequireSwitchFile(false)) always
// writes. Any thread may write; Open runs once at start-up.

#include "platform/text/CString.h"

#include <functional>
#include <mutex>
#include <string>

class CLogFile {
 public:
  CLogFile();
  virtual ~CLogFile();
  CLogFile(const CLogFile&) = delete;
  CLogFile& operator=(const CLogFile&) = delete;

  // The updater's variant: no switch file needed.
  void SetRequireSwitchFile(bool required) { m_requireSwitchFile = required; }

  // True when "LogConfig.txt" is present beside the executable.
  static bool IsLogEnabled();

  // Opens (creating or emptying) the log at `path`, after creating its folder
  // and purging old logs there. A new file gets `mode` (less the umask); a
  // link at `path` is never followed, so a link planted at the predictable
  // name cannot send the log elsewhere. True when a log is open afterwards;
  // a second call keeps the first file.
  bool Open(const CString& path, unsigned mode = 0666);

  // Append one line; false when no log is open.
  bool WriteLine(const CString& text);
  bool WriteLineA(const std::string& text);

  // Keeps at most 20 ".txt" files in `folder`, deleting the oldest by name.
  static void PurgeOldLogs(const CString& folder);

  // Replaces the clock of the time stamps (milliseconds since 1970 UTC);
  // for tests.
  void SetClock(std::function<std::int64_t()> clock) { m_clock = std::move(clock); }

 private:
  bool WriteBytes(const std::string& bytes);
  std::string Prefix() const;

  int m_fd = -1;
  bool m_requireSwitchFile = true;
  std::function<std::int64_t()> m_clock;
  std::mutex m_lock;  // serialises the writing of lines
};

// The process-wide log.
CLogFile& TheLogFile();
