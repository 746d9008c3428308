/*
 * Checks which callback names the script builder accepts, and the exact text of the call scripts
 * it produces. Only dotted paths of identifier-like parts pass, including `$`, `_` and non-Latin
 * letters. Names with spaces, brackets, operators, line breaks or comments are rejected.
 */
#include <gtest/gtest.h>

#include <string>

#include "browser/bridge/CallScript.h"

namespace {

using webvane::BuildCallScript;
using webvane::IsCallbackName;

// Empty parts, a leading or trailing dot and parts starting with a digit are all refused, as is
// U+2028 inside a name.
TEST(CallScriptTest, OnlyPlainNamePathsAreCallbackNames) {
  const struct {
    std::u16string name;
    bool accepted;
  } cases[] = {
      {u"cb", true},
      {u"addCompletedArr", true},
      {u"app.exam.onReply", true},
      {u"_private$1", true},
      {u"$", true},
      {u"回调", true},
      {u"", false},
      {u"1cb", false},
      {u"a..b", false},
      {u".cb", false},
      {u"cb.", false},
      {u"cb.2x", false},
      {u"cb(1);alert", false},
      {u"cb;evil()", false},
      {u"a b", false},
      {u"a-b", false},
      {u"a[0]", false},
      {u"cb\n", false},
      {u"cb//", false},
      {u"window['x']", false},
      {u"a\u2028b", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsCallbackName(c.name), c.accepted) << std::string(c.name.begin(), c.name.end());
  }
}

// Mode 0 quotes the text: apostrophes, backslashes, CR, LF and U+2028/U+2029 are escaped, while
// tabs and double quotes stay as they are.
TEST(CallScriptTest, QuotedFormPutsTheEscapedTextBetweenApostrophesWithABlankEachSide) {
  const struct {
    std::u16string text;
    std::u16string script;
  } cases[] = {
      {u"abc", u"cb(1, ' abc ' );"},           {u"", u"cb(1, '  ' );"},
      {u"it's", u"cb(1, ' it\\'s ' );"},       {u"a\\b", u"cb(1, ' a\\\\b ' );"},
      {u"a\r\nb", u"cb(1, ' a\\r\\nb ' );"},   {u"a\u2028b\u2029c", u"cb(1, ' a\\u2028b\\u2029c ' );"},
      {u"\t\"中\"", u"cb(1, ' \t\"中\" ' );"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildCallScript(u"cb", 1, c.text, 0).Str(), c.script);
  }
}

// Any nonzero mode, here 1 and 7, inserts the text unquoted with two blanks each side. The number
// is printed signed across the whole int range.
TEST(CallScriptTest, RawFormPassesTheTextAsAnExpressionAndNumbersKeepTheirSign) {
  EXPECT_EQ(BuildCallScript(u"cb", 0, u"{\"a\":1}", 1).Str(), u"cb(0,  {\"a\":1}  );");
  EXPECT_EQ(BuildCallScript(u"app.f", -2147483647 - 1, u"x", 0).Str(), u"app.f(-2147483648, ' x ' );");
  EXPECT_EQ(BuildCallScript(u"f", 2147483647, u"[]", 7).Str(), u"f(2147483647,  []  );");
}

}  // namespace
