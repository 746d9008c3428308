/*
 * Tests the log code: a UTC millisecond count is rendered as a UTC+8 stamp, and CLogFile writes
 * lines prefixed with that stamp. CLogFile refuses to open or write unless logging is enabled,
 * either by the switch file or by SetRequireSwitchFile(false). Opening a log purges the oldest
 * logs by name, refuses a link at the log's path, and gives the file the requested mode. Lines
 * from several threads never mix. Each test works in its own TempDir, and SetClock pins the time
 * so that every expected stamp is known in advance.
 */
#include <gtest/gtest.h>

#include "foundation/log/CLogFile.h"
#include "foundation/log/LogTime.h"
#include "foundation/util/ModulePath.h"
#include "foundation/util/TextConversion.h"
#include "tests/support/PathText.h"
#include "tests/support/TempDir.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <random>
#include <thread>

using testing_support::PathText;
using testing_support::ReadBytes;
using testing_support::RunShell;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// Reads the calendar fields as UTC, because timegm ignores the local zone, so the results do not
// depend on the machine's TZ. For example, 2026-12-31 17:30:05 UTC plus eight hours gives the
// stamp 2027-01-01-01-30-05.
std::int64_t UtcMs(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return static_cast<std::int64_t>(timegm(&tm)) * 1000;
}

// The order of directory_iterator is unspecified, so the names are sorted before comparing.
// Subfolders are listed too.
std::vector<std::string> SortedNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The switch file lies beside the test executable while the object lives.
class SwitchFile {
 public:
  // An empty LogConfig.txt in the module directory is enough for IsLogEnabled to report true. The
  // destructor removes it so that later tests see logging off again.
  SwitchFile() : m_path(Utf8FromWString((GetModuleDir() + u"/LogConfig.txt").Str())) { WriteBytes(m_path, ""); }
  ~SwitchFile() { std::filesystem::remove(m_path); }

 private:
  std::filesystem::path m_path;
};

// Each case lies within eight hours of a boundary, so adding eight hours carries into the next
// day, month or year. The cases follow the Gregorian rules: 2028 is divisible by 4, 2100 by 100
// but not by 400, and 2000 by 400.
TEST(LogTime, IsUtcPlusEightWithCarries) {
  struct Case {
    std::int64_t utc;
    const char16_t* stamp;
  } cases[] = {
      {UtcMs(2026, 12, 31, 17, 30, 5), u"2027-01-01-01-30-05"},  // year end
      {UtcMs(2026, 4, 30, 16, 0, 0), u"2026-05-01-00-00-00"},    // 30-day month end
      {UtcMs(2026, 1, 31, 15, 59, 59), u"2026-01-31-23-59-59"},  // just before the carry
      {UtcMs(2028, 2, 28, 16, 0, 0), u"2028-02-29-00-00-00"},    // into a leap day
      {UtcMs(2028, 2, 29, 16, 0, 0), u"2028-03-01-00-00-00"},    // out of a leap day
      {UtcMs(2027, 2, 28, 16, 0, 0), u"2027-03-01-00-00-00"},    // no leap day
      {UtcMs(2100, 2, 28, 16, 0, 0), u"2100-03-01-00-00-00"},    // century, not a leap year
      {UtcMs(2000, 2, 28, 16, 0, 0), u"2000-02-29-00-00-00"},    // 400-year leap year
  };
  for (const auto& c : cases) EXPECT_EQ(FormatLogTime(Utc8DateTime(c.utc)), CString(c.stamp));
}

TEST(LogFile, LinesArePrefixedAnsiTextEndedByCrLf) {
  TempDir dir;
  CLogFile log;
  log.SetRequireSwitchFile(false);
  // Every line gets the same 19-character stamp, so the expected file can be written out in full.
  log.SetClock([] { return UtcMs(2026, 12, 31, 17, 30, 5); });
  // Before a successful Open, a write returns false and nothing is kept.
  EXPECT_FALSE(log.WriteLine(u"before open"));
  ASSERT_TRUE(log.Open(PathText(dir / "Log/a.txt")));
  // Wide text is stored in the ANSI code page, here GBK. The emoji has no GBK form and comes out
  // as '?'.
  EXPECT_TRUE(log.WriteLine(u"考试\U0001F600"));
  // WriteLineA stores its bytes unconverted, so these UTF-8 bytes appear in the file as they are.
  EXPECT_TRUE(log.WriteLineA("{\"raw\":\"\xE4\xB8\xAD\"}"));
  // Text from a peer may hold a zero character: the line ends there.
  EXPECT_TRUE(log.WriteLine(CString(std::u16string(u"cut\0gone", 8))));
  // A second open keeps writing to the first file.
  EXPECT_TRUE(log.Open(PathText(dir / "Log/b.txt")));
  EXPECT_TRUE(log.WriteLine(u"end"));

  // Python's gbk codec produces the expected bytes, which keeps raw GBK literals out of the
  // source.
  std::string gbk = RunShell("python3 -c 'import sys; sys.stdout.buffer.write(\"考试?\".encode(\"gbk\"))'");
  // Each line is the stamp, a colon, the text and CRLF, so the prefix is 20 bytes, which the
  // thread test relies on.
  EXPECT_EQ(ReadBytes(dir / "Log/a.txt"), "2027-01-01-01-30-05:" + gbk + "\r\n" +
                                              "2027-01-01-01-30-05:{\"raw\":\"\xE4\xB8\xAD\"}\r\n"
                                              "2027-01-01-01-30-05:cut\r\n"
                                              "2027-01-01-01-30-05:end\r\n");
  // The first file stays in use, and the second path is never created.
  EXPECT_FALSE(std::filesystem::exists(dir / "Log/b.txt"));
}

TEST(LogFile, TheClientLogNeedsTheSwitchFile) {
  TempDir dir;
  {
    CLogFile log;
    // Neither the switch file exists nor has the requirement been turned off.
    EXPECT_FALSE(CLogFile::IsLogEnabled());
    EXPECT_FALSE(log.Open(PathText(dir / "Log/x.txt")));
    EXPECT_FALSE(log.WriteLine(u"dropped"));
    EXPECT_FALSE(log.WriteLineA("dropped"));
    // A refused Open does not even create the log folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "Log"));
  }
  SwitchFile on;
  CLogFile log;
  EXPECT_TRUE(CLogFile::IsLogEnabled());
  EXPECT_TRUE(log.Open(PathText(dir / "Log/x.txt")));
  EXPECT_TRUE(log.WriteLine(u"kept"));
}

// Twenty-five old logs are present, and opening a new one deletes the five whose names sort
// lowest. Only regular .txt files are purged: notes.dat and a directory named folder.txt stay.
TEST(LogFile, OpeningPurgesTheOldestLogsByName) {
  TempDir dir;
  std::vector<std::string> names;
  // The day numbers run from 10 to 34, all two digits, so the order of the names matches the order
  // of i.
  for (int i = 0; i < 25; ++i) names.push_back("2026-01-" + std::to_string(10 + i) + "-08-00-00.txt");
  // Created out of order, so that the folder's own order is not the age order.
  std::vector<std::string> shuffled = names;
  // The fixed seed makes the shuffled creation order the same on every run.
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  for (const auto& n : shuffled) WriteBytes(dir / "Log" / n, "old");
  WriteBytes(dir / "Log/notes.dat", "kept");
  std::filesystem::create_directory(dir / "Log/folder.txt");

  CLogFile log;
  log.SetRequireSwitchFile(false);
  ASSERT_TRUE(log.Open(PathText(dir / "Log/2027-01-01-00-00-00.txt")));

  // Skipping the first five names leaves the 20 newest old logs, which sit beside the new log and
  // the two entries that are not logs.
  std::vector<std::string> expected(names.begin() + 5, names.end());
  expected.push_back("2027-01-01-00-00-00.txt");
  expected.push_back("folder.txt");
  expected.push_back("notes.dat");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(SortedNames(dir / "Log"), expected);
}

TEST(LogFile, AFolderThatCannotBeCreatedFailsTheOpen) {
  TempDir dir;
  // A regular file where a folder must go makes creating blocker/Log impossible.
  WriteBytes(dir / "blocker", "file");
  CLogFile log;
  log.SetRequireSwitchFile(false);
  EXPECT_FALSE(log.Open(PathText(dir / "blocker/Log/x.txt")));
  EXPECT_FALSE(log.WriteLine(u"dropped"));
}

// The log's name is the start time, which anyone can foresee: a link at it
// is never followed (whatever it points at stays as it was), and a new log
// gets the mode asked for, whatever the umask.
TEST(LogFile, ALinkAtThePredictableNameIsNotFollowed) {
  TempDir dir;
  WriteBytes(dir / "bashrc", "PS1=b\n");
  std::filesystem::create_symlink(dir / "bashrc", dir / "2027-01-01-01-30-05.txt");
  CLogFile linked;
  linked.SetRequireSwitchFile(false);
  EXPECT_FALSE(linked.Open(PathText(dir / "2027-01-01-01-30-05.txt"), 0600));
  EXPECT_FALSE(linked.WriteLine(u"dropped"));
  // The target of the link keeps its content, so the failed Open wrote nothing through the link.
  EXPECT_EQ(ReadBytes(dir / "bashrc"), "PS1=b\n");

  CLogFile fresh;
  fresh.SetRequireSwitchFile(false);
  // With umask 0, any default mode such as 0644 would show in the result, so getting exactly 0600
  // proves that the mode given to Open was applied. The umask is process-wide, so it is restored
  // at once.
  const mode_t saved = umask(0);
  ASSERT_TRUE(fresh.Open(PathText(dir / "2027-01-01-01-30-06.txt"), 0600));
  umask(saved);
  EXPECT_EQ(std::filesystem::status(dir / "2027-01-01-01-30-06.txt").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Four threads each write 200 lines of 50 copies of one letter, 800 lines in all. Any interleaving
// would leave a line body with mixed letters or throw the CRLF split out of step.
TEST(LogFile, ThreadsNeverInterleaveLines) {
  TempDir dir;
  CLogFile log;
  log.SetRequireSwitchFile(false);
  ASSERT_TRUE(log.Open(PathText(dir / "t.txt")));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&log, t] {
      for (int i = 0; i < 200; ++i) log.WriteLineA(std::string(50, static_cast<char>('a' + t)));
    });
  }
  for (auto& th : threads) th.join();
  std::string text = ReadBytes(dir / "t.txt");
  size_t lines = 0;
  for (size_t pos = 0; pos < text.size(); ++lines) {
    size_t end = text.find("\r\n", pos);
    ASSERT_NE(end, std::string::npos);
    // Skips the 20-byte stamp-and-colon prefix.
    std::string body = text.substr(pos + 20, end - pos - 20);
    EXPECT_EQ(body, std::string(50, body[0]));
    pos = end + 2;
  }
  EXPECT_EQ(lines, 800u);
}

}  // namespace
