#include "client/webpage/PackageRetry.h"

#include <algorithm>

namespace {

CString FaultText(PackageFault fault) {
  switch (fault) {
    case PackageFault::DownloadFailed: return u"试卷下载失败";
    case PackageFault::Refused: return u"试卷校验失败";
    case PackageFault::UnpackFailed: return u"试卷无法解开";
    case PackageFault::NoRoom: break;
  }
  return u"磁盘空间不足，无法解开试卷";
}

}  // namespace

void PackageRetry::Name(const CString& url, const CString& md5) {
  std::lock_guard lock(m_lock);
  if (url == m_url && md5 == m_md5) return;
  m_url = url;
  m_md5 = md5;
  m_failures = 0;
  m_noRoom = false;
  m_nextTry = {};
  // A download watched so far was the old package's.
  m_downloading = false;
  m_fetched = false;
}

bool PackageRetry::MayTry(Clock::time_point now) const {
  std::lock_guard lock(m_lock);
  return m_failures < kMaxFailures && now >= m_nextTry;
}

void PackageRetry::Failed(PackageFault fault, Clock::time_point now) {
  std::lock_guard lock(m_lock);
  m_downloading = false;
  // A package that this run has not fetched (one an earlier run or an
  // earlier exam left) is simply fetched: its refusal is no failure yet.
  if (fault == PackageFault::Refused && !m_fetched) return;
  m_fetched = false;
  if (fault == PackageFault::NoRoom) {
    // Not the package's fault: looked at again as soon as there is room.
    m_noRoom = true;
    return;
  }
  m_noRoom = false;
  m_lastFault = fault;
  ++m_failures;
  std::chrono::milliseconds pause = kFirstPause;
  for (int i = 1; i < m_failures && pause < kLongestPause; ++i) pause *= 2;
  m_nextTry = now + std::min(pause, kLongestPause);
}

void PackageRetry::Succeeded() {
  std::lock_guard lock(m_lock);
  m_failures = 0;
  m_noRoom = false;
  m_nextTry = {};
}

bool PackageRetry::GaveUp() const {
  std::lock_guard lock(m_lock);
  return m_failures >= kMaxFailures;
}

void PackageRetry::DownloadStarted(Clock::time_point now) {
  std::lock_guard lock(m_lock);
  m_downloading = true;
  m_fetched = true;
  m_windowStart = now;
  m_windowSize = 0;
}

bool PackageRetry::Stalled(std::uint64_t downloadSize, Clock::time_point now) {
  std::lock_guard lock(m_lock);
  if (!m_downloading) {
    // A download this process did not start (an earlier run's): watched
    // from now on.
    m_downloading = true;
    m_windowStart = now;
    m_windowSize = downloadSize;
    return false;
  }
  if (now - m_windowStart < kStallWindow) return false;
  const bool stalled = downloadSize < m_windowSize + kStallBytes;
  m_windowStart = now;
  m_windowSize = downloadSize;
  return stalled;
}

bool PackageRetry::DownloadGone() {
  std::lock_guard lock(m_lock);
  const bool was = m_downloading;
  m_downloading = false;
  return was;
}

CString PackageRetry::Notice() const {
  std::lock_guard lock(m_lock);
  if (m_noRoom) return FaultText(PackageFault::NoRoom) + u"，请联系监考老师。";
  if (m_failures == 0) return CString();
  if (m_failures >= kMaxFailures) return FaultText(m_lastFault) + u"，请联系监考老师。";
  return FaultText(m_lastFault) + u"，稍后自动重试……";
}

std::chrono::milliseconds PackageRetry::NextLook(Clock::time_point now) const {
  using std::chrono::milliseconds;
  std::lock_guard lock(m_lock);
  if (m_noRoom) return kNoRoomLook;
  if (m_failures >= kMaxFailures) return kGaveUpLook;
  if (now >= m_nextTry) return milliseconds(0);
  return std::chrono::duration_cast<milliseconds>(m_nextTry - now);
}

PackageRetry& ThePackageRetry() {
  static PackageRetry retry;
  return retry;
}
