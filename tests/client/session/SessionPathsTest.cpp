/*
 * Checks where the client puts its files: pages come from the program's Html folder, while exam
 * data, audio and student data go into per-account folders named "u" plus the effective user id
 * beside the program. Other tests cover the guards: OwnDataFolder gives a fresh mode-0700 folder
 * when another owner holds the account's name, IsDirectlyInOwnFolder accepts only plain children,
 * unsafe name parts make every path builder return empty, and Mp3PathOf and ExtensionOf act only
 * on the last name.
 */
#include "client/session/SessionPaths.h"

#include "client/session/StudentFolders.h"

#include "foundation/util/ModulePath.h"
#include "platform/text/TextCodec.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// The pages are the program's; what the client writes is in the student's
// own folders beside it.
TEST(SessionPathsTest, TheStudentsFilesLieInHisOwnFoldersBesideTheProgram) {
  const CString dir = GetModuleDir();
  // The account's own part, e.g. "/u1000" for euid 1000.
  const CString own = u"/u" + CString(text::Utf16FromUtf8(std::to_string(geteuid())));
  EXPECT_EQ(GetHtmlFolder(), dir + u"/Html");
  EXPECT_EQ(GetExamDataFolder(), dir + u"/examdata" + own + u"/");
  EXPECT_EQ(GetAudioFolder(), dir + u"/Audio" + own + u"/");
  EXPECT_EQ(StudentDataFolder(u"1001", u"P1", u"12", u"10"), dir + u"/Html/student/data" + own + u"/1001/P1/12/10");
  EXPECT_EQ(AnswerRecordingPath(u"W1", u"1001", u"a b", 1700000000),
            dir + u"/Audio" + own + u"/W1_1001_a b_1700000000.wav");
  EXPECT_EQ(UploadRecordPath(u"W1", u"1001", u"ab", u"12"), dir + u"/Audio" + own + u"/W1_1001_ab_12.config");
  EXPECT_EQ(DeviceTestRecordingPath(), dir + u"/Audio" + own + u"/my.wav");
}

// Another account that took the student's name in a shared folder gets
// nothing of his: the client works in a fresh folder of its own, the same one
// for the rest of the run.
TEST(SessionPathsTest, ANameAnotherAccountTookGivesAFreshFolderForTheRun) {
  // Giving a folder to another owner needs chown, which only root may do.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant another account's folder";
  namespace fs = std::filesystem;
  const fs::path top = fs::path(text::Utf8FromUtf16(GetModuleDir().Str())) / "NetImg";
  fs::remove_all(top);
  fs::create_directories(top / ("u" + std::to_string(geteuid())));
  // The account's usual folder now belongs to someone else, so the client must not use it.
  ASSERT_EQ(chown((top / ("u" + std::to_string(geteuid()))).c_str(), 65534, 65534), 0);
  const CString first = OwnDataFolder(DataFolder::NetImg);
  ASSERT_FALSE(first.IsEmpty());
  EXPECT_EQ(first.Left(first.ReverseFind(u'/')), CString(text::Utf16FromUtf8(top.string())));
  // The fresh folder sits in the same parent but is not "u0", the name root's euid would give.
  EXPECT_NE(first.Mid(first.ReverseFind(u'/') + 1), u"u0");
  // A second call returns the same folder, so the run keeps one place.
  EXPECT_EQ(OwnDataFolder(DataFolder::NetImg), first);
  struct stat st {};
  ASSERT_EQ(lstat(text::Utf8FromUtf16(first.Str()).c_str(), &st), 0);
  // Masking with 07777 keeps permission and special bits; only the owner may read, write or enter
  // it.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  fs::remove_all(top);
}

TEST(SessionPathsTest, OnlyNamesDirectlyInTheOwnFolderAreInIt) {
  const CString own = OwnDataFolder(DataFolder::Audio);
  ASSERT_FALSE(own.IsEmpty());
  // Subfolders, "..", the folder itself, a name that merely starts with it, and paths elsewhere
  // are all outside.
  const struct {
    CString path;
    bool inside;
  } cases[] = {
      {own + u"/a.mp3", true},
      {own + u"/sub/a.mp3", false},
      {own + u"/../a.mp3", false},
      {own + u"/..", false},
      {own + u"/", false},
      {own, false},
      {own + u"x/a.mp3", false},
      {GetModuleDir() + u"/Audio/a.mp3", false},
      {u"/home/student/thesis.txt", false},
      {u"/dev/null", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsDirectlyInOwnFolder(DataFolder::Audio, c.path), c.inside) << text::Utf8FromUtf16(c.path.Str());
  }
}

TEST(SessionPathsTest, PartsThatLeaveTheirFolderAreRefused) {
  // Each bad part is ".." or holds a slash, backslash or colon, and any builder given one returns
  // empty.
  for (const char16_t* bad : {u"..", u"a/b", u"a\\b", u"C:x", u"../x"}) {
    EXPECT_FALSE(IsSafeNamePart(bad));
    EXPECT_TRUE(StudentDataFolder(u"1001", bad, u"12", u"10").IsEmpty());
    EXPECT_TRUE(AnswerRecordingPath(u"W1", u"1001", bad, 1).IsEmpty());
    EXPECT_TRUE(UploadRecordPath(u"W1", u"1001", u"u", bad).IsEmpty());
    EXPECT_TRUE(UploadRecordPath(bad, u"1001", u"u", u"1").IsEmpty());
  }
  // An empty part, a lone dot and dots inside a name are accepted.
  for (const char16_t* good : {u"", u".", u"a..b", u"a b", u"3F2504E0-4F89"}) {
    EXPECT_TRUE(IsSafeNamePart(good));
  }
}

TEST(SessionPathsTest, Mp3PathReplacesTheFileExtensionOnly) {
  EXPECT_EQ(Mp3PathOf(u"/opt/lumo/Audio/a_b.wav"), u"/opt/lumo/Audio/a_b.mp3");
  // A dot in a directory name is not an extension, so ".mp3" is appended.
  EXPECT_EQ(Mp3PathOf(u"/opt/wave.dir/Audio/a_b"), u"/opt/wave.dir/Audio/a_b.mp3");
  EXPECT_EQ(Mp3PathOf(u"/home/wave/Audio/x.y.wav"), u"/home/wave/Audio/x.y.mp3");
  EXPECT_EQ(Mp3PathOf(u"C:\\wav.d\\a"), u"C:\\wav.d\\a.mp3");
  EXPECT_EQ(ExtensionOf(u"/a/b.wav"), u"wav");
  // No dot in the last name gives an empty extension, and case is kept.
  EXPECT_EQ(ExtensionOf(u"/a.wav/b"), u"");
  EXPECT_EQ(ExtensionOf(u"/a/b.WAV"), u"WAV");
}

}  // namespace
