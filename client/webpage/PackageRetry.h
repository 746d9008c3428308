#pragma once

// When the client tries a work package again after it failed, and what the
// start page tells the student meanwhile. Every PC of a classroom polls for
// the package: a package that cannot work (an MD5 that never matches, a
// folder that cannot be written, a download that stalls) must not be fetched
// again and again from the invigilator machine, and the student must learn
// why the exam does not open.
//
// - A failure (a download that ended without a file or stalled, a package
//   the checks refuse once this run has fetched it, an unpacking that
//   failed) pauses the next attempt:
//   2 s after the first failure, doubling up to 60 s. After kMaxFailures
//   failures in a row the package is not tried again: the page says to ask
//   the invigilator, until the invigilator machine names another package (a
//   new URL or MD5), which starts afresh.
// - A package that does not fit on the disk is not counted as a failure and
//   is never unpacked until the disk has room for it; the check writes
//   nothing and is cheap, so it is made at each look.
// - A download is stalled when it grew by less than kStallBytes in
//   kStallWindow: its Wget is ended and counts as a failed download.
//
// Any thread: one lock guards the state.

#include "platform/text/CString.h"

#include <chrono>
#include <cstdint>
#include <mutex>

enum class PackageFault { DownloadFailed, Refused, UnpackFailed, NoRoom };

class PackageRetry {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr int kMaxFailures = 6;
  static constexpr std::chrono::milliseconds kFirstPause{2000};
  static constexpr std::chrono::milliseconds kLongestPause{60000};
  // How soon the page looks again once the client has given up (the
  // invigilator may name another package), and while there is no room.
  static constexpr std::chrono::milliseconds kGaveUpLook{30000};
  static constexpr std::chrono::milliseconds kNoRoomLook{5000};
  static constexpr std::chrono::seconds kStallWindow{30};
  static constexpr std::uint64_t kStallBytes = 16 * 1024;

  // The package the invigilator machine names now; another one than before
  // forgets the failures and the download of the old one.
  void Name(const CString& url, const CString& md5);

  // Whether a download or an unpacking may start at `now`.
  bool MayTry(Clock::time_point now) const;
  void Failed(PackageFault fault, Clock::time_point now);
  // The package was unpacked and found: its failures are forgotten.
  void Succeeded();
  bool GaveUp() const;

  // A Wget was started for the package at `now`; `Stalled` then watches the
  // size of its download file. `DownloadGone` says whether a download was
  // started and has ended since (and forgets it).
  void DownloadStarted(Clock::time_point now);
  bool Stalled(std::uint64_t downloadSize, Clock::time_point now);
  bool DownloadGone();

  // What the start page shows; empty while nothing has failed.
  CString Notice() const;
  // How soon the page should look again.
  std::chrono::milliseconds NextLook(Clock::time_point now) const;

 private:
  mutable std::mutex m_lock;
  CString m_url;
  CString m_md5;
  int m_failures = 0;
  PackageFault m_lastFault = PackageFault::DownloadFailed;
  bool m_noRoom = false;
  Clock::time_point m_nextTry{};
  bool m_downloading = false;
  bool m_fetched = false;  // a download was started since the last failure
  Clock::time_point m_windowStart{};
  std::uint64_t m_windowSize = 0;
};

// The process's one package retry state.
PackageRetry& ThePackageRetry();
