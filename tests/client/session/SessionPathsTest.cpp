#include "client/session/SessionPaths.h"

#include "foundation/util/ModulePath.h"

#include <gtest/gtest.h>

namespace {

TEST(SessionPathsTest, FoldersLieBesideTheProgram) {
  const CString dir = GetModuleDir();
  EXPECT_EQ(GetHtmlFolder(), dir + u"/Html");
  EXPECT_EQ(GetExamDataFolder(), dir + u"/examdata/");
  EXPECT_EQ(StudentDataFolder(u"1001", u"P1", u"12", u"10"), dir + u"/Html/student/data/1001/P1/12/10");
  EXPECT_EQ(AnswerRecordingPath(u"W1", u"1001", u"a b", 1700000000),
            dir + u"/Audio/W1_1001_a b_1700000000.wav");
  EXPECT_EQ(UploadRecordPath(u"W1", u"1001", u"ab", u"12"), dir + u"/Audio/W1_1001_ab_12.config");
}

TEST(SessionPathsTest, PartsThatLeaveTheirFolderAreRefused) {
  for (const char16_t* bad : {u"..", u"a/b", u"a\\b", u"C:x", u"../x"}) {
    EXPECT_FALSE(IsSafeNamePart(bad));
    EXPECT_TRUE(StudentDataFolder(u"1001", bad, u"12", u"10").IsEmpty());
    EXPECT_TRUE(AnswerRecordingPath(u"W1", u"1001", bad, 1).IsEmpty());
    EXPECT_TRUE(UploadRecordPath(u"W1", u"1001", u"u", bad).IsEmpty());
    EXPECT_TRUE(UploadRecordPath(bad, u"1001", u"u", u"1").IsEmpty());
  }
  for (const char16_t* good : {u"", u".", u"a..b", u"a b", u"3F2504E0-4F89"}) {
    EXPECT_TRUE(IsSafeNamePart(good));
  }
}

TEST(SessionPathsTest, Mp3PathReplacesTheFileExtensionOnly) {
  EXPECT_EQ(Mp3PathOf(u"/opt/lumo/Audio/a_b.wav"), u"/opt/lumo/Audio/a_b.mp3");
  EXPECT_EQ(Mp3PathOf(u"/opt/wave.dir/Audio/a_b"), u"/opt/wave.dir/Audio/a_b.mp3");
  EXPECT_EQ(Mp3PathOf(u"/home/wave/Audio/x.y.wav"), u"/home/wave/Audio/x.y.mp3");
  EXPECT_EQ(Mp3PathOf(u"C:\\wav.d\\a"), u"C:\\wav.d\\a.mp3");
  EXPECT_EQ(ExtensionOf(u"/a/b.wav"), u"wav");
  EXPECT_EQ(ExtensionOf(u"/a.wav/b"), u"");
  EXPECT_EQ(ExtensionOf(u"/a/b.WAV"), u"WAV");
}

}  // namespace
