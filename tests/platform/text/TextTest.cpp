/*
 * Checks the text conversions between UTF-16, UTF-8, the GBK ANSI code page and CString, with
 * Python's codecs run through the shell as the reference where encoded bytes are compared.
 * Malformed UTF-8 and lone surrogates become U+FFFD, and characters GBK cannot hold become '?'. It
 * also checks CString's printf-style Format and its search, slicing, trimming, replacing and
 * tokenizing.
 */
#include <gtest/gtest.h>

#include "platform/text/CString.h"
#include "platform/text/TextCodec.h"
#include "tests/support/TempDir.h"

using testing_support::RunShell;

namespace {

// Python's codecs are the reference for what the conversions must produce.
std::string PythonEncode(const std::string& utf8Literal, const std::string& codec) {
  // The literal is pasted inside a single-quoted shell command, so it must hold no single quote.
  // The "replace" error handler makes Python write '?' for characters the codec lacks.
  return RunShell("python3 -c 'import sys; sys.stdout.buffer.write(\"" + utf8Literal + "\".encode(\"" + codec +
                  "\", \"replace\"))'");
}

TEST(TextCodec, Utf8RoundTripsIncludingSurrogatePairsAndZeros) {
  // The emoji is a surrogate pair in UTF-16 and four bytes in UTF-8. The embedded zero checks that
  // the strings are bounded by their lengths and not by a terminator.
  std::u16string text = u"a\u00e9\u4e2d\U0001F600";
  text.push_back(u'\0');
  text += u"z";
  std::string utf8 = text::Utf8FromUtf16(text);
  // 'a' is 1 byte, é 2, 中 3 and the emoji 4, giving the 10 bytes before the zero.
  EXPECT_EQ(utf8, std::string("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", 10) + std::string(1, '\0') + "z");
  EXPECT_EQ(text::Utf16FromUtf8(utf8), text);
}

TEST(TextCodec, MalformedUtf8BecomesReplacementCharacter) {
  EXPECT_EQ(text::Utf16FromUtf8("a\xFF"
                                "b"),
            u"a\uFFFDb");
  // A truncated three-byte sequence yields one replacement character, not one per byte.
  EXPECT_EQ(text::Utf16FromUtf8("\xE4\xB8"), u"\uFFFD");
  // The two-byte form of zero becomes one replacement character rather than a zero unit.
  EXPECT_EQ(text::Utf16FromUtf8("\xC0\x80"), u"\uFFFD");  // overlong
}

// A CString crosses the boundary whole: zero units inside survive both ways,
// and what the plain UTF-16 conversions replace, the CString ones replace too.
TEST(TextCodec, CStringCrossesTheBoundaryWhole) {
  struct Case {
    std::u16string units;
    std::string utf8;
    std::string ansi;
  } const cases[] = {
      {u"", "", ""},
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3), std::string("a\0b", 3)},
      {u"\u4e2d", "\xE4\xB8\xAD", "\xD6\xD0"},
      {u"\U0001F600", "\xF0\x9F\x98\x80", "?"},
      {std::u16string(1, char16_t(0xD800)) + u"x", "\xEF\xBF\xBDx", "?x"},  // lone high surrogate
      {std::u16string(1, char16_t(0xDC00)), "\xEF\xBF\xBD", "?"},           // lone low surrogate
  };
  for (const Case& c : cases) {
    const CString text(c.units);
    EXPECT_EQ(text::Utf8FromCString(text), c.utf8);
    // The CString path must agree with the plain UTF-16 conversion, replacements included.
    EXPECT_EQ(text::Utf8FromCString(text), text::Utf8FromUtf16(c.units));
    EXPECT_EQ(text::AnsiFromCString(text), c.ansi);
    // A replaced character cannot come back, so the round trips are checked only for cases without
    // a replacement.
    if (c.utf8.find("\xEF\xBF\xBD") == std::string::npos) {
      EXPECT_EQ(text::CStringFromUtf8(c.utf8), text);
    }
    if (c.ansi.find('?') == std::string::npos) {
      EXPECT_EQ(text::CStringFromAnsi(c.ansi), text);
    }
  }
  // 0xFF alone is invalid UTF-8 and 0x81 is a GBK lead byte with no trail byte, so each becomes a
  // single replacement.
  EXPECT_EQ(text::CStringFromUtf8("a\xFF"), CString(u"a\uFFFD"));
  EXPECT_EQ(text::CStringFromAnsi("a\x81"), CString(u"a?"));
}

TEST(TextCodec, AnsiIsGbkAndMatchesPython) {
  // The expected bytes below assume GBK as the ANSI code page, so the test stops if it is anything
  // else.
  ASSERT_EQ(text::AnsiCodePageName(), "GBK");
  struct Case {
    std::u16string text;
    std::string literal;
  } cases[] = {{u"中文考试", "中文考试"}, {u"abc", "abc"}, {u"学生\u00e9", "学生é"}};
  for (const auto& c : cases) {
    std::string expected = PythonEncode(c.literal, "gbk");
    EXPECT_EQ(text::AnsiFromUtf16(c.text), expected);
    // Python's '?' marks a lost character, so only lossless encodings are decoded back.
    if (expected.find('?') == std::string::npos) {
      EXPECT_EQ(text::Utf16FromAnsi(expected), c.text);
    }
  }
}

TEST(TextCodec, MissingCharactersBecomeQuestionMarks) {
  EXPECT_EQ(text::AnsiFromUtf16(u"a\U0001F600b"), "a?b");
  EXPECT_EQ(text::Utf16FromAnsi("a\x81"), u"a?");  // truncated double-byte
}

TEST(CStringFormat, PrintfConversions) {
  CString s;
  s.Format(u"%d-%02d-%02d-%02d-%02d-%02d:", 2027, 1, 1, 1, 30, 5);
  EXPECT_EQ(s, u"2027-01-01-01-30-05:");
  s.Format(u"%s=%S|%hs|%lld|%.2f|%x|%X|%08X|%c|%%", CString(u"中"), "n", std::string("w"), -5LL, 2.5, 255, 255u,
           0xABCDu, u'Z');
  EXPECT_EQ(s, u"中=n|w|-5|2.50|ff|FF|0000ABCD|Z|%");
  s.Format(u"%5s|%-3s|%.1s", u"ab", u"c", u"xyz");
  EXPECT_EQ(s, u"   ab|c  |x");
  s.Format(u"%u", -1);  // a 32-bit pattern, as the formats assume
  EXPECT_EQ(s, u"4294967295");
  s.Format(u"%s %d");  // missing arguments print as empty and 0
  EXPECT_EQ(s, u" 0");
}

TEST(CStringOps, SearchSliceTrimReplace) {
  CString s(u"  C:\\a\\b.txt  ");
  s.Trim();
  EXPECT_EQ(s, u"C:\\a\\b.txt");
  // Positions are zero-based: in C:\a\b.txt the last backslash is at index 4, so Mid(5) starts at
  // 'b'.
  EXPECT_EQ(s.ReverseFind(u'\\'), 4);
  EXPECT_EQ(s.Mid(5), u"b.txt");
  // Left clamps a count past the length, and Mid clamps a negative start to 0 while keeping the
  // count, so Mid(-3, 2) gives "C:".
  EXPECT_EQ(s.Left(100), s);
  EXPECT_EQ(s.Right(3), u"txt");
  EXPECT_EQ(s.Mid(-3, 2), u"C:");
  EXPECT_EQ(s.Find(u"\\b"), 4);
  EXPECT_EQ(s.Find(u'z'), -1);
  // Replace returns how many occurrences it changed.
  EXPECT_EQ(s.Replace(u"\\", u"/"), 2);
  EXPECT_EQ(s, u"C:/a/b.txt");
  EXPECT_EQ(CString(u"LUMOVA").CompareNoCase(u"lumova"), 0);
  int pos = 0;
  CString list(u"a,,b,c");
  // Tokenize skips empty fields, so "a,,b,c" yields a, b, c, and the call after the last token
  // sets pos to -1.
  EXPECT_EQ(list.Tokenize(u",", pos), u"a");
  EXPECT_EQ(list.Tokenize(u",", pos), u"b");
  EXPECT_EQ(list.Tokenize(u",", pos), u"c");
  list.Tokenize(u",", pos);
  EXPECT_EQ(pos, -1);
}

}  // namespace
