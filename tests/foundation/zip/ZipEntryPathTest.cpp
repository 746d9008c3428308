/*
 * Checks that archive entry names become relative paths inside the extraction folder or are
 * refused: both kinds of slash, "." parts and doubled separators are folded, while any ".." part,
 * a rooted or drive-prefixed name, a colon, or a line break refuses the name.
 */
#include <gtest/gtest.h>

#include "foundation/util/TextConversion.h"
#include "foundation/zip/ZipEntryPath.h"

TEST(MakeSafeRelativePath, RefusesNamesThatLeaveTheFolder) {
  struct Case {
    const char16_t* name;
    bool accepted;
    const char16_t* relative;
  } cases[] = {
      {u"dir/a.txt", true, u"dir/a.txt"},
      {u"dir\\sub\\b.txt", true, u"dir/sub/b.txt"},
      {u"./dir//a.txt", true, u"dir/a.txt"},
      {u"dir/", true, u"dir"},
      {u"./", true, u""},
      {u"a..b/c..", true, u"a..b/c.."},
      {u"中文/试卷.txt", true, u"中文/试卷.txt"},
      {u"../evil", false, u""},
      {u"dir/../../evil", false, u""},
      {u"dir\\..\\evil", false, u""},
      {u"..", false, u""},
      {u"/etc/passwd", false, u""},
      {u"\\evil", false, u""},
      {u"C:/evil", false, u""},
      {u"c:evil", false, u""},
      {u"file.txt:stream", false, u""},
      {u"dir/a\nb", false, u""},
  };
  for (const Case& c : cases) {
    // The output starts as "stale", so an accepted name that left it untouched would show; after a
    // refusal its content is not checked.
    CString relative(u"stale");
    std::string name = Utf8FromWString(c.name);
    EXPECT_EQ(MakeSafeRelativePath(c.name, relative), c.accepted) << name;
    if (c.accepted) {
      EXPECT_EQ(relative, CString(c.relative)) << name;
    }
  }
}
