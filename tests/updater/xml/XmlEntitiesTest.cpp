/*
 * Checks that DecodeEntities turns the five named references and decimal or hex character
 * references into characters while leaving unknown, zero, empty, unterminated or overlong
 * references as written, and that EncodeEntities escapes '<', '&' and '>' but not quotes.
 */
#include "updater/xml/XmlEntities.h"

#include <gtest/gtest.h>

namespace {

// One input and the exact text DecodeEntities must return for it.
struct DecodeCase {
  std::u16string input;
  std::u16string expected;
};

TEST(XmlEntities, DecodesNamedAndCharacterReferencesOnly) {
  const DecodeCase cases[] = {
      {u"&#65;", u"A"},
      {u"&#x41;", u"A"},
      {u"&amp;", u"&"},
      {u"&lt;&gt;&apos;&quot;", u"<>'\""},
      {u"&unknown;", u"&unknown;"},
      {u"&#0;", u"&#0;"},
      {u"&#;", u"&#;"},
      {u"a & b", u"a & b"},
      {u"&am", u"&am"},                  // the reference must lie wholly inside the value
      {u"&#12345678;", u"&#12345678;"},  // more than seven characters
      {u"&#x4E2D;", u"中"},
      {u"&#x1F600;", std::u16string(1, char16_t(0xF600))},  // cut to 16 bits
  };
  // EXPECT_EQ rather than ASSERT_EQ, so every failing case is reported, not only the first.
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(DecodeEntities(c.input), c.expected);
  }
}

TEST(XmlEntities, EncodesMarkupCharactersButNotQuotes) {
  EXPECT_EQ(EncodeEntities(u"a<b&c>d\"e'"), u"a&lt;b&amp;c&gt;d\"e'");
}

}  // namespace
