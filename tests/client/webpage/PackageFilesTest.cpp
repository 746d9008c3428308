#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "client/record/WorkRecord.h"
#include "client/session/SessionPaths.h"
#include "client/webpage/FileInUse.h"
#include "client/webpage/PackageDigest.h"
#include "client/webpage/PackageFiles.h"
#include "client/webpage/PackageUnpack.h"
#include "client/webpage/PageReplyText.h"
#include "client/webpage/SubmitCacheFile.h"
#include "client/webpage/WorkProgress.h"
#include "client/webpage/WgetLauncher.h"
#include "foundation/md5/Md5.h"
#include "platform/text/TextCodec.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

CString Wide(const std::string& utf8) { return CString(text::Utf16FromUtf8(utf8)); }
std::string Narrow(const CString& text) { return text::Utf8FromUtf16(text.Str()); }

TEST(PackageFilesTest, PackageNameIsTheLastPathPartAndNeverLeavesTheFolder) {
  const struct {
    const char* url;
    const char* name;
  } cases[] = {
      {"http://cdn.example/exams/exam_1001.zip", "exam_1001.zip"},
      {"exam_1001.zip", "exam_1001.zip"},
      {"D:\\packages\\exam 1001.zip", "exam 1001.zip"},
      {"http://cdn.example/mixed\\sep/last.zip", "last.zip"},
      {"http://cdn.example/exams/", ""},
      {"http://cdn.example/..", ""},
      {"http://cdn.example/.", ""},
      {"C:evil.zip", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Narrow(PackageNameOfUrl(Wide(c.url))), c.name) << c.url;
  EXPECT_TRUE(PackageNameOfUrl(CString(u"a\nb.zip")).IsEmpty());
}

TEST(PackageFilesTest, RoutedPackageUrlGivesTheNameOfTheDownloadUrlItCarries) {
  const struct {
    const char* url;
    const char* name;
  } cases[] = {
      {"http://127.0.0.1:8090/proxy/package/downloadFile?filename=exam_1001.zip", "exam_1001.zip"},
      {"http://h/proxy/package/downloadFile?filename=http%3A%2F%2Fcdn%2Fx%2Fexam%201001.zip", "exam 1001.zip"},
      {"http://h/proxy/package/downloadFile?filename=%E8%AF%95%E5%8D%B7.zip", "试卷.zip"},
      {"http://h/proxy/package/downloadFile?filename=..%2F..%2F..", ""},
      {"http://h/proxy/package/downloadFile?filename=a%00b.zip", ""},
      {"http://cdn/plain/exam.zip", "exam.zip"},
  };
  for (const auto& c : cases) EXPECT_EQ(Narrow(PackageNameOfPackageUrl(Wide(c.url))), c.name) << c.url;
}

TEST(PackageFilesTest, PathsJoinWithOneSeparator) {
  EXPECT_EQ(Narrow(JoinPath(u"/opt/lumo/examdata/", u"a.zip")), "/opt/lumo/examdata/a.zip");
  EXPECT_EQ(Narrow(JoinPath(u"/opt/lumo/examdata", u"a.zip")), "/opt/lumo/examdata/a.zip");
  // A folder that could not be had never becomes the root.
  EXPECT_EQ(Narrow(JoinPath(u"", u"a.zip")), "");
  EXPECT_EQ(Narrow(JoinPath(u"/opt/lumo/examdata", u"")), "");
  EXPECT_EQ(Narrow(DownloadFileOf(u"/x/a.zip")), "/x/a.zip.temp");
}

TEST(PackageFilesTest, RawOnlyForExactlyOneJsonObject) {
  const struct {
    const char* text;
    bool raw;
  } cases[] = {
      {"{\"isComplete\": 1, \"moduleId\": 15}\n", true},
      {"  {}  ", true},
      {"{\"a\":{\"b\":[1,2]}}", true},
      {"[1,2]", false},
      {"null\n", false},
      {"success", false},
      {"{\"a\":1}); alert(1); ({\"b\":2}", false},
      {"{ not json }", false},
      {"{\"a\":1} /* comment */ {}", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsRawJsonObjectText(Wide(c.text)), c.raw) << c.text;
}

TEST(PackageFilesTest, SubmitCacheFileNamesOnlyPlainParts) {
  WorkRecord record;
  record.workId = u"W1001";
  record.userIdText = u"1001";
  EXPECT_EQ(Narrow(SubmitCacheFilePath(record, u"S-77")), Narrow(GetAudioFolder()) + "W1001_1001_S-77_submit.config");
  EXPECT_EQ(Narrow(SubmitCacheFilePath(record, u"")), Narrow(GetAudioFolder()) + "W1001_1001__submit.config");
  for (const char16_t* session : {u"../x", u"a/b", u"c\\d", u"..", u"e:f"}) {
    EXPECT_TRUE(SubmitCacheFilePath(record, session).IsEmpty()) << Narrow(session);
  }
  record.workId = u"../W";
  EXPECT_TRUE(SubmitCacheFilePath(record, u"S").IsEmpty());

  EXPECT_EQ(Narrow(ProgressCacheFilePath(u"/d/student", u"1001")), "/d/student/1001-progresscache.js");
  EXPECT_TRUE(ProgressCacheFilePath(u"", u"1001").IsEmpty());
  EXPECT_TRUE(ProgressCacheFilePath(u"/d", u"../1001").IsEmpty());
  EXPECT_TRUE(ProgressCacheFilePath(u"/d", u"").IsEmpty());
}

// An accepted submission is remembered in its cache file, whole and for the
// student alone, and known again by its own work and student only - also
// when ids hold the separator, so that names alone could mislead.
TEST(PackageFilesTest, AnAcceptedSubmissionIsRememberedForItsOwnWorkAndStudent) {
  std::filesystem::remove_all(Narrow(GetAudioFolder()));
  WorkRecord record;
  record.workId = u"A_1001";
  record.userIdText = u"1001";
  const std::filesystem::path kept = Narrow(SubmitCacheFilePath(record, u"S-1"));
  WriteBytes(kept, R"({"json":"{\"sessionId\":\"S-1\"}","note":"kept by the page"})");
  EXPECT_FALSE(IsSubmissionAccepted(u"A_1001", u"1001")) << "kept, not accepted yet";
  ASSERT_TRUE(RememberAcceptedSubmission(record, u"S-1", u"{\"sessionId\":\"S-1\"}"));
  const struct {
    const char16_t* work;
    const char16_t* user;
    bool accepted;
  } cases[] = {
      {u"A_1001", u"1001", true},  {u"A", u"1001", false}, {u"A_1001", u"1002", false},
      {u"A", u"1001_1001", false}, {u"", u"1001", false},  {u"A_1001", u"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSubmissionAccepted(c.work, c.user), c.accepted) << Narrow(c.work) << " " << Narrow(c.user);
  }
  EXPECT_NE(testing_support::ReadBytes(kept).find("kept by the page"), std::string::npos) << "the page's copy stays";
  EXPECT_EQ(std::filesystem::status(kept).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // Accepted without a copy from the page, under the server's session id.
  record.workId = u"W2";
  ASSERT_TRUE(RememberAcceptedSubmission(record, u"", u"{}"));
  EXPECT_TRUE(IsSubmissionAccepted(u"W2", u"1001"));
  std::filesystem::remove_all(Narrow(GetAudioFolder()));
}

TEST(PackageFilesTest, WgetGetsTheUrlAndTheTargetAsSingleArguments) {
  const std::vector<std::string> args = WgetArguments(u"http://h/a b.zip?x=\"1\"&y=2", u"/tmp/exam data/a b.zip.temp");
  const std::vector<std::string> expected = {
      "http://h/a b.zip?x=\"1\"&y=2", "-O", "/tmp/exam data/a b.zip.temp", "-b", "-q", "-x"};
  EXPECT_EQ(args, expected);
}

TEST(PackageFilesTest, AFileHeldOpenCannotBeRenamedAndIsRenamedOnceClosed) {
  TempDir dir;
  const std::string download = (dir / "a.zip.temp").string();
  const std::string package = (dir / "a.zip").string();
  WriteBytes(download, "partial");
  WriteBytes(package, "old");
  EXPECT_TRUE(FileHasContent(Wide(download)));

  const int writer = open(download.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(writer, 0);
  EXPECT_TRUE(IsFileOpenByAnyProcess(Wide(download)));
  EXPECT_FALSE(RenameFinishedDownload(Wide(download), Wide(package)));
  EXPECT_EQ(testing_support::ReadBytes(package), "old");
  close(writer);

  EXPECT_FALSE(IsFileOpenByAnyProcess(Wide(download)));
  EXPECT_TRUE(RenameFinishedDownload(Wide(download), Wide(package)));
  EXPECT_EQ(testing_support::ReadBytes(package), "partial");
  EXPECT_FALSE(IsFileOpenByAnyProcess(Wide(download)));  // gone
  WriteBytes(dir / "empty", "");
  EXPECT_FALSE(FileHasContent(Wide((dir / "empty").string())));
  EXPECT_FALSE(FileHasContent(Wide(dir.Path().string())));
}

// The test's process as a student: run by root, it takes the student's ids
// for the file system's checks until the guard goes (the saved id stays
// root's, so root comes back); run by anyone else, it is the student itself.
class ActingAsStudent {
 public:
  static constexpr uid_t kStudent = 65534;
  ActingAsStudent() {
    if (!m_root) return;
    const gid_t groups[] = {kStudent};
    // Real ids too: access() asks with those.
    m_acting =
        setgroups(1, groups) == 0 && setresgid(kStudent, kStudent, 0) == 0 && setresuid(kStudent, kStudent, 0) == 0;
  }
  ~ActingAsStudent() {
    if (!m_root) return;
    const gid_t groups[] = {0};
    // Failing that, the rest would run as him.
    if (setresuid(0, 0, 0) != 0 || setresgid(0, 0, 0) != 0 || setgroups(1, groups) != 0) std::abort();
  }
  ActingAsStudent(const ActingAsStudent&) = delete;
  ActingAsStudent& operator=(const ActingAsStudent&) = delete;
  bool Acting() const { return !m_root || m_acting; }

 private:
  const bool m_root = geteuid() == 0;
  bool m_acting = false;
};

// Whatever holds a package's or a download's name that the student's client
// cannot clear away (another's file in a folder shared under the sticky bit,
// a folder of someone else's with something in it, a folder of his own that
// he cannot empty) is left where it is, and the name is replaced at once by
// a fresh one that every later question about the package then gets; what he
// may clear away is cleared and the name kept.
TEST(PackageFilesTest, ANameHeldByWhatCannotBeClearedIsReplacedByAFreshOneAtOnce) {
  namespace fs = std::filesystem;
  const bool root = geteuid() == 0;
  const uid_t student = root ? ActingAsStudent::kStudent : geteuid();
  TempDir dir;
  fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::others_exec);
  const fs::path own = dir / "own";  // the student's own exam data folder
  fs::create_directory(own);
  fs::permissions(own, fs::perms::owner_all);
  const fs::path shared = dir / "shared";  // a folder every student writes in
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
  auto his = [&](const fs::path& path) { ASSERT_EQ(lchown(path.c_str(), student, student), 0) << path; };
  his(own);
  WriteBytes(dir / "elsewhere.txt", "kept");

  enum class Outcome { Kept, Cleared, Fresh };
  struct Case {
    const char* what;
    fs::path folder;
    std::function<void(const fs::path&)> plant;  // as root or as the student, at the name
    bool needsAnotherUser;
    Outcome outcome;
  };
  const Case cases[] = {
      {"nothing there", own, [](const fs::path&) {}, false, Outcome::Cleared},
      {"his own file", own,
       [&](const fs::path& at) {
         WriteBytes(at, "PK his");
         his(at);
       },
       false, Outcome::Kept},
      {"his own read-only file", own,
       [&](const fs::path& at) {
         WriteBytes(at, "PK his");
         his(at);
         fs::permissions(at, fs::perms::owner_read);
       },
       false, Outcome::Cleared},
      {"his own link to a file elsewhere", own,
       [&](const fs::path& at) {
         fs::create_symlink(dir / "elsewhere.txt", at);
         his(at);
       },
       false, Outcome::Cleared},
      {"a file of someone else's in his own folder", own, [](const fs::path& at) { WriteBytes(at, "PK other"); }, true,
       Outcome::Cleared},
      {"a folder of his own that he cannot empty", own,
       [&](const fs::path& at) {
         fs::create_directories(at / "locked");
         WriteBytes(at / "locked/f", "x");
         for (const fs::path& made : {at, at / "locked", at / "locked/f"}) his(made);
         fs::permissions(at / "locked", fs::perms::owner_read | fs::perms::owner_exec);
       },
       false, Outcome::Fresh},
      {"a folder of someone else's with a file in it", own,
       [](const fs::path& at) {
         fs::create_directory(at);
         WriteBytes(at / "f", "x");
       },
       true, Outcome::Fresh},
      {"a file of someone else's in a folder shared under the sticky bit", shared,
       [](const fs::path& at) { WriteBytes(at, "PK other"); }, true, Outcome::Fresh},
      {"a link of someone else's in a folder shared under the sticky bit", shared,
       [&](const fs::path& at) { fs::create_symlink(dir / "elsewhere.txt", at); }, true, Outcome::Fresh},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsAnotherUser && !root) {
      std::cout << "not run without root (needs another user's entry): " << c.what << std::endl;
      continue;
    }
    const fs::path package = c.folder / ("exam_" + std::to_string(++number) + ".zip");
    for (const fs::path& name : {package, fs::path(package.string() + ".temp")}) {
      SCOPED_TRACE(name.filename().string());
      c.plant(name);
      fs::file_status before = fs::symlink_status(name);
      CString cleared;
      {
        ActingAsStudent acting;
        ASSERT_TRUE(acting.Acting());
        cleared = ClearForNewFile(Wide(name.string()));
      }
      const std::string path = Narrow(cleared);
      const bool isPackage = name == package;
      const CString known = isPackage ? PackageFileIn(Wide(c.folder.string()), Wide(package.filename().string()))
                                      : DownloadFileOf(Wide(package.string()));
      EXPECT_EQ(Narrow(known), path) << "later questions get the name to use";
      if (c.outcome == Outcome::Fresh) {
        EXPECT_TRUE(path.starts_with(name.string() + ".")) << path;
        EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << "nothing at the fresh name";
        EXPECT_EQ(fs::symlink_status(name).type(), before.type()) << "what held the name is left alone";
      } else {
        EXPECT_EQ(path, name.string());
        EXPECT_EQ(fs::exists(fs::symlink_status(name)), c.outcome == Outcome::Kept);
      }
      EXPECT_EQ(ReadBytes(dir / "elsewhere.txt"), "kept");
    }
  }
}

// A finished download whose package name is held by what the student's
// client cannot clear away becomes the package under a fresh name, at once,
// and that is the package every later question finds.
TEST(PackageFilesTest, AFinishedDownloadBecomesThePackageUnderAFreshNameWhereTheOldOneIsHeld) {
  namespace fs = std::filesystem;
  TempDir dir;
  fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::others_exec);
  const fs::path own = dir / "own";
  fs::create_directories(own / "exam.zip/locked");
  WriteBytes(own / "exam.zip/locked/f", "x");
  WriteBytes(own / "exam.zip.temp", "PK the whole package");
  const uid_t student = geteuid() == 0 ? ActingAsStudent::kStudent : geteuid();
  for (const char* made : {"", "exam.zip", "exam.zip/locked", "exam.zip/locked/f", "exam.zip.temp"}) {
    ASSERT_EQ(lchown((own / made).c_str(), student, student), 0);
  }
  fs::permissions(own / "exam.zip/locked", fs::perms::owner_read | fs::perms::owner_exec);
  const CString folder = Wide(own.string());
  {
    ActingAsStudent acting;
    ASSERT_TRUE(acting.Acting());
    const CString package = PackageFileIn(folder, u"exam.zip");
    EXPECT_TRUE(RenameFinishedDownload(DownloadFileOf(package), package));
  }
  const CString package = PackageFileIn(folder, u"exam.zip");
  EXPECT_NE(Narrow(package), (own / "exam.zip").string());
  EXPECT_EQ(ReadBytes(Narrow(package)), "PK the whole package");
  EXPECT_TRUE(FileHasContent(package));
  EXPECT_TRUE(fs::is_directory(own / "exam.zip/locked")) << "left alone";
  EXPECT_FALSE(fs::exists(own / "exam.zip.temp"));
  // The next download of it goes beside the fresh name.
  EXPECT_EQ(Narrow(DownloadFileOf(package)), Narrow(package) + ".temp");
}

// Each package digest is remembered by the file's identity; whatever makes
// the file another one must be digested anew, never answered from memory.
TEST(PackageFilesTest, APackageDigestFollowsEveryChangeOfTheFile) {
  TempDir dir;
  const std::filesystem::path package = dir / "exam.zip";
  const CString path = Wide(package.string());
  // Lets the file system's clock move on, so that a change shows in the
  // file's times even when it keeps its size.
  auto tick = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
  const struct {
    const char* change;
    std::function<void()> apply;
    std::string content;
  } changes[] = {
      {"first digest", [&] { WriteBytes(package, "PK first package"); }, "PK first package"},
      {"asked again", [] {}, "PK first package"},
      {"rewritten in place, same size", [&] { WriteBytes(package, "PK other package"); }, "PK other package"},
      {"grown", [&] { std::ofstream(package, std::ios::app) << " and more"; }, "PK other package and more"},
      {"replaced by a finished download",
       [&] {
         WriteBytes(dir / "exam.zip.temp", "PK a new download!");
         std::filesystem::rename(dir / "exam.zip.temp", package);
       },
       "PK a new download!"},
      {"deleted", [&] { std::filesystem::remove(package); }, ""},
      {"downloaded again", [&] { WriteBytes(package, "PK first package"); }, "PK first package"},
  };
  for (const auto& change : changes) {
    tick();
    change.apply();
    const std::string expected = change.content.empty()
                                     ? std::string()
                                     : Md5HexOfBuffer(change.content.data(), static_cast<int>(change.content.size()));
    EXPECT_EQ(PackageMd5Hex(path), expected) << change.change;
  }
}

// What a kill in the middle of an unpacking leaves (a staging folder) is
// replaced by the whole package, and a package folder that an older run
// left incomplete is filled in; a broken archive leaves nothing behind.
TEST(PackageFilesTest, APackageFolderAppearsOnlyWhole) {
  namespace fs = std::filesystem;
  TempDir dir;
  const fs::path zip = dir / "exam.zip";
  testing_support::RunShell("cd '" + dir.Path().string() +
                            "' && python3 -c \"import zipfile; z = zipfile.ZipFile('exam.zip', 'w'); "
                            "[z.writestr(n, n * 3) for n in ('exam_1/main.json', 'exam_1/resource/resource.json', "
                            "'exam_1/media/a.mp3', 'readme.txt')]\"");
  const fs::path base = dir / "base";
  fs::create_directories(base / ".unpacking" / "exam_1");
  WriteBytes(base / ".unpacking" / "exam_1" / "main.json", "cut");
  WriteBytes(base / "readme.txt", "kept");

  ASSERT_TRUE(UnpackPackageWhole(Wide(zip.string()), Wide(base.string())));
  EXPECT_FALSE(fs::exists(base / ".unpacking"));
  EXPECT_EQ(testing_support::ReadBytes(base / "readme.txt"), "kept") << "what stands beside the package stays";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(testing_support::ReadBytes(base / "exam_1" / "main.json"),
              "exam_1/main.jsonexam_1/main.jsonexam_1/main.json");
    EXPECT_EQ(fs::file_size(base / "exam_1" / "resource" / "resource.json"), 3 * 29u);
    EXPECT_EQ(fs::file_size(base / "exam_1" / "media" / "a.mp3"), 3 * 18u);
    // Left incomplete by an older run.
    fs::remove_all(base / "exam_1" / "resource");
    fs::remove(base / "exam_1" / "media" / "a.mp3");
    ASSERT_TRUE(UnpackPackageWhole(Wide(zip.string()), Wide(base.string())));
  }

  const fs::path other = dir / "other";
  WriteBytes(dir / "broken.zip", "PK not an archive");
  EXPECT_FALSE(UnpackPackageWhole(Wide((dir / "broken.zip").string()), Wide(other.string())));
  EXPECT_TRUE(!fs::exists(other) || fs::is_empty(other));
}

}  // namespace
