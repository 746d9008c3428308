/*
 * Checks the text helpers against Python as the reference: GBK and UTF-8 conversions, the form URL
 * encoding, splitting, IP octet checks and the byte substitution. PythonBytes and PythonUrlEncode
 * run python3 through RunShell, with the literal passed as a shell argument.
 */
#include <gtest/gtest.h>

#include "foundation/util/TextConversion.h"
#include "foundation/util/TextHelpers.h"
#include "foundation/util/UrlEncode.h"
#include "platform/text/TextCodec.h"
#include "tests/support/TempDir.h"

#include <set>

using testing_support::RunShell;

namespace {

// Python's codecs are the reference: the bytes of `literal` (UTF-8 source
// text) in `codec`.
std::string PythonBytes(const std::string& literal, const std::string& codec) {
  // The literal is put between single quotes on the shell line, so a literal must not itself
  // contain a single quote.
  return RunShell("python3 -c 'import sys; sys.stdout.buffer.write(sys.argv[1].encode(\"" + codec + "\"))' '" +
                  literal + "'");
}

// Python's rendering of the form encoding: UTF-8 bytes, ASCII alphanumerics
// kept, CR/LF as %0A, other white space as '+', the rest %XX.
std::string PythonUrlEncode(const std::string& literal) {
  return RunShell(
      "python3 -c 'import sys\n"
      "out=[]\n"
      "for b in sys.argv[1].encode(\"utf-8\"):\n"
      "  c=chr(b)\n"
      "  if b<128 and c.isalnum(): out.append(c)\n"
      "  elif c in \"\\r\\n\": out.append(\"%0A\")\n"
      "  elif c in \" \\t\\v\\f\": out.append(\"+\")\n"
      "  else: out.append(\"%%%02X\" % b)\n"
      "sys.stdout.write(\"\".join(out))' '" +
      literal + "'");
}

TEST(TextConversion, MatchesPythonsGbkAndUtf8) {
  // Each literal goes both ways between UTF-8, GBK and wide text, and it must round-trip exactly.
  for (std::string literal : {"中文考试", "abc", "学生é", "混合 text 123"}) {
    SCOPED_TRACE(literal);
    std::string gbk = PythonBytes(literal, "gbk");
    EXPECT_EQ(Utf8FromAnsi(gbk), literal);
    EXPECT_EQ(AnsiFromUtf8(literal), gbk);
    EXPECT_EQ(AnsiFromWString(WStringFromUtf8(literal)), gbk);
    EXPECT_EQ(Utf8FromWString(WStringFromAnsi(gbk)), literal);
  }
  // The character outside GBK is a surrogate pair in UTF-16, yet it becomes a single '?'.
  EXPECT_EQ(AnsiFromWString(u"a\U0001F600b"), "a?b");  // no such character in GBK
}

TEST(TextConversion, OnlyWStringFromUtf8KeepsInnerZeros) {
  std::string withZero("ab\0cd", 5);
  // Only this conversion keeps all five code units; each of the others stops at the first zero.
  EXPECT_EQ(WStringFromUtf8(withZero), std::u16string(u"ab\0cd", 5));
  EXPECT_EQ(AnsiFromUtf8(withZero), "ab");
  EXPECT_EQ(Utf8FromAnsi(withZero), "ab");
  EXPECT_EQ(Utf8FromWString(std::u16string(u"x\0y", 3)), "x");
  EXPECT_EQ(WStringFromUtf8(""), u"");
}

TEST(UrlEncode, MatchesTheFormRuleOverUtf8Bytes) {
  // CR and LF each become %0A, and the space becomes '+'.
  EXPECT_EQ(UrlEncode("a b\r\n"), "a+b%0A%0A");
  // UrlEncode takes GBK bytes and escapes their UTF-8 form, so one GBK character gives three
  // escapes.
  EXPECT_EQ(UrlEncode(PythonBytes("中", "gbk").c_str()), "%E4%B8%AD");
  // A null pointer encodes to an empty string.
  EXPECT_EQ(UrlEncode(nullptr), "");
  for (std::string literal : {"学生 答案\t1", "a&b=c/d?e%f", "é~_-.*", "Zz09\v\f"}) {
    SCOPED_TRACE(literal);
    EXPECT_EQ(UrlEncode(PythonBytes(literal, "gbk").c_str()), PythonUrlEncode(literal));
  }
  // UrlEncodeText takes wide text and escapes it the same way: each character here gives three
  // UTF-8 escapes.
  EXPECT_EQ(UrlEncodeText(u"考 试"), CString(u"%E8%80%83+%E8%AF%95"));
}

TEST(UrlEncode, EveryHighByteIsEscapedWhateverTheLocale) {
  // Each GBK double-byte character turns into three UTF-8 bytes >= 0x80;
  // none of them may pass as a letter.
  std::string encoded = UrlEncode(PythonBytes("中文考试学生", "gbk").c_str());
  // Six characters of three UTF-8 bytes each, and every byte becomes a three-character %XX: 6 * 3
  // * 3 = 54.
  EXPECT_EQ(encoded.size(), 6u * 9u);
  // Each escape starts every third character, so no byte of 0x80 or above slipped through as a
  // kept letter.
  for (size_t i = 0; i < encoded.size(); i += 3) EXPECT_EQ(encoded[i], '%');
}

TEST(TextHelpers, SplitStringTrimsAndDropsEmptyPieces) {
  struct Case {
    CString text, separator;
    std::vector<CString> expected;
  } cases[] = {
      {u" 192. 168 ..1 ", u".", {u"192", u"168", u"1"}},
      {u"", u".", {}},
      {u"a,b", u"", {u"a,b"}},
      {u"a::b::", u"::", {u"a", u"b"}},
      {u"  ", u",", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitString(c.text, c.separator), c.expected);
}

TEST(TextHelpers, IpOctets) {
  struct Case {
    CString part;
    bool valid;
  } cases[] = {{u"25 5", true}, {u"0", true}, {u"000", false},     {u"00", false}, {u"abc", false}, {u"256", false},
               {u"12a", true},  {u"", false}, {u"1 2 3 4", false}, {u"255", true}, {u" 7 ", true},  {u"1", true}};
  for (const auto& c : cases) EXPECT_EQ(IsValidIpOctet(c.part), c.valid) << text::Utf8FromCString(c.part);
}

TEST(TextHelpers, SubstitutionIsAPermutationThatKeepsTextZeroTerminated) {
  std::string all;
  // Every nonzero byte value once, 255 in all, since the zero byte is kept out of text that must
  // stay zero-terminated.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  std::string out = SubstituteBytes(all);
  ASSERT_EQ(out.size(), all.size());
  EXPECT_EQ(out.find('\0'), std::string::npos);
  // 255 distinct output bytes with no zero among them show that the substitution maps the nonzero
  // bytes one to one onto themselves.
  EXPECT_EQ(std::set<char>(out.begin(), out.end()).size(), 255u);
  EXPECT_NE(out, all);
  EXPECT_EQ(SubstituteBytes(""), "");
}

}  // namespace
