/*
 * Tests the parsing functions on in-memory UTF-16 text. ParseVersionDescription fills an
 * UpdateInfo from a description whose root name is not checked. ParseFileListXml collects File
 * entries under a single FileList root. ReadDecimal reads numbers as wcstol does, and
 * CompareVersions classifies a current version against the newest and the lowest ones.
 */
#include "updater/documents/UpdateParsing.h"

#include <gtest/gtest.h>

#include "tests/updater/CStringPrinter.h"

namespace {

// The Size value has a leading space, and the first Describe holds an escaped ampersand that must
// come out decoded. Lines end in CRLF.
const char16_t kDescription[] =
    u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    u"<AnyRoot>\r\n"
    u"  <Header Version=\"1.3.56.0\" LowestVersion=\"1.3.50.0\" UpdateType=\"3\"/>\r\n"
    u"  <SetupPackURL URL=\"http://u/setup\" Size=\" 42\"/>\r\n"
    u"  <UpdateDescribeList><Describe Value=\"修复&amp;改进\"/><Describe Value=\"b\"/></UpdateDescribeList>\r\n"
    u"  <EndHandle><Operate Cmd=\"run\" Param1=\"1\" Param2=\"2\" Param3=\"3\"/></EndHandle>\r\n"
    u"</AnyRoot>\r\n";

TEST(UpdateParsing, VersionDescriptionFields) {
  UpdateInfo info;
  ASSERT_EQ(ParseVersionDescription(kDescription, info), 1);
  EXPECT_EQ(info.version, u"1.3.56.0");
  EXPECT_EQ(info.lowestVersion, u"1.3.50.0");
  EXPECT_EQ(info.updateType, u"3");
  EXPECT_EQ(info.setupPackUrl, u"http://u/setup");
  EXPECT_EQ(info.setupPackSize, 42);
  ASSERT_EQ(info.descriptions.size(), 2u);
  EXPECT_EQ(info.descriptions[0], u"修复&改进");
  ASSERT_EQ(info.endOperations.size(), 1u);
  EXPECT_EQ(info.endOperations[0].cmd, u"run");
  EXPECT_EQ(info.endOperations[0].param3, u"3");
}

TEST(UpdateParsing, DescriptionsMissingAPartGiveZeroAndKeepWhatWasRead) {
  UpdateInfo noList;
  // Header and SetupPackURL are read before the missing UpdateDescribeList makes the result 0, and
  // their values stay in the info.
  EXPECT_EQ(ParseVersionDescription(u"<r><Header Version='2.0'/><SetupPackURL URL='u'/></r>", noList), 0);
  EXPECT_EQ(noList.version, u"2.0");
  EXPECT_EQ(noList.setupPackUrl, u"u");

  UpdateInfo nested;
  EXPECT_EQ(
      ParseVersionDescription(u"<r><x><Header Version='2.0'/></x><SetupPackURL/><UpdateDescribeList/></r>", nested), 0);
  UpdateInfo illFormed;
  EXPECT_EQ(ParseVersionDescription(u"<r><Header Version='2.0'/>", illFormed), 0);
  UpdateInfo empty;
  EXPECT_EQ(ParseVersionDescription(u"", empty), 0);
}

// The entry with an empty MD5 is dropped, so two of the three File entries remain. An empty
// DownUrl is kept, '+42' and '42kB' both read as 42, and elements other than File are ignored.
TEST(UpdateParsing, FileListEntries) {
  std::vector<UpdateFileInfo> list;
  ASSERT_EQ(ParseFileListXml(u"<FileList>"
                             u"<File FullPathName='lumo\\Lumova' MD5='abc' DownUrl='http://u/a' Size='+42'/>"
                             u"<File FullPathName='lumo\\skip' MD5='' DownUrl='http://u/b'/>"
                             u"<File FullPathName='lumo\\c' MD5='def' DownUrl='' Size='42kB'/>"
                             u"<Other FullPathName='x' MD5='1'/>"
                             u"</FileList>",
                             list),
            1);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].path, u"lumo\\Lumova");
  EXPECT_EQ(list[0].md5, u"abc");
  EXPECT_EQ(list[0].downUrl, u"http://u/a");
  EXPECT_EQ(list[0].size, 42);
  EXPECT_EQ(list[1].downUrl, u"");
  EXPECT_EQ(list[1].size, 42);

  std::vector<UpdateFileInfo> none;
  EXPECT_EQ(ParseFileListXml(u"<FileList></FileList>", none), 1);
  // A root other than FileList, or two roots, give 0 and add nothing to the list.
  EXPECT_EQ(ParseFileListXml(u"<Files><File MD5='a'/></Files>", none), 0);
  EXPECT_EQ(ParseFileListXml(u"<FileList/><FileList/>", none), 0);
  EXPECT_TRUE(none.empty());
}

TEST(UpdateParsing, NumbersReadLikeWcstol) {
  EXPECT_EQ(ReadDecimal(u" 42"), 42);
  EXPECT_EQ(ReadDecimal(u"+42"), 42);
  EXPECT_EQ(ReadDecimal(u"42kB"), 42);
  EXPECT_EQ(ReadDecimal(u"abc"), 0);
  EXPECT_EQ(ReadDecimal(u"-7"), -7);
  // Values outside the int range clamp to 2147483647 and -2147483648.
  EXPECT_EQ(ReadDecimal(u"99999999999"), 2147483647);
  EXPECT_EQ(ReadDecimal(u"-99999999999"), -2147483647 - 1);
}

struct KindCase {
  const char16_t* current;
  int kind;
};

TEST(UpdateParsing, UpdateKinds) {
  UpdateInfo info;
  info.version = u"1.3.56.0";
  info.lowestVersion = u"1.3.50.0";
  const KindCase cases[] = {
      {u"1.3.55.0", kOptionalUpdate},
      {u"1.3.49.9", kForcedUpdate},
      {u"1.3.56.0", kNoUpdate},
      {u"1.4.0.0", kNoUpdate},
      {u"", kNoUpdate},
      {u"1.03.055.00", kOptionalUpdate},
  };
  for (const KindCase& c : cases) {
    EXPECT_EQ(CompareVersions(info, c.current), c.kind);
  }
  UpdateInfo close;
  close.version = u"1.3.0.1";
  close.lowestVersion = u"1.0";
  EXPECT_EQ(CompareVersions(close, u"1.3"), kOptionalUpdate);  // "1.3" reads as 1.3.0.0
}

}  // namespace
