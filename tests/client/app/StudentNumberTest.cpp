#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/app/StudentNumber.h"
#include "platform/text/TextCodec.h"

namespace {

std::vector<CString> Args(std::initializer_list<const char16_t*> args) {
  std::vector<CString> list;
  for (const char16_t* arg : args) list.emplace_back(arg);
  return list;
}

std::string Number(const std::vector<CString>& args, int draw = 7) {
  return text::Utf8FromUtf16(StudentNumberFromArguments(args, [draw] { return draw; }).Str());
}

TEST(StudentNumberTest, TheLastTokenOfTheArguments) {
  struct Case {
    std::vector<CString> args;
    int draw;
    const char* expected;
  };
  const Case cases[] = {
      {Args({}), 0, ""},                     // no arguments: the login dialog
      {Args({u"20230101"}), 0, "20230101"},  // an eight-digit number
      {Args({u"  20230101  "}), 0, "20230101"},
      {Args({u"12"}), 0, ""},                  // fewer than three characters
      {Args({u"x", u"y", u"123"}), 0, "123"},  // only the last token counts
      {Args({u"a 456"}), 0, "456"},            // one argument holding a blank
      {Args({u"100-110"}), 7, "107"},          // a range: low + draw % distance
      {Args({u"100-110"}), 19, "109"},         // never the upper bound
      {Args({u"110-100"}), 10, "100"},         // sides in either order
      {Args({u"-123"}), 0, "123"},
      {Args({u"123-"}), 0, "123"},
      {Args({u"500-500"}), 3, "500"},                      // equal sides: that value
      {Args({u"ab-cd"}), 3, ""},                           // two non-numbers count as 0
      {Args({u"[FromExitLogin]"}), 0, "[FromExitLogin]"},  // the restart mark
      {Args({u"x", u"[FromExitLogin]"}), 0, "[FromExitLogin]"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const CString& a : c.args) shown += "<" + text::Utf8FromUtf16(a.Str()) + ">";
    EXPECT_EQ(Number(c.args, c.draw), c.expected) << shown;
  }
}

TEST(StudentNumberTest, ARangeDrawsEveryNumberBelowTheUpperBound) {
  for (int draw = 0; draw < 40; ++draw) {
    int value = std::stoi(Number(Args({u"100-110"}), draw));
    EXPECT_GE(value, 100);
    EXPECT_LT(value, 110);
  }
}

TEST(StudentNumberTest, TheRestartMarkIsFoundInAnyArgument) {
  EXPECT_TRUE(HasFromExitLoginMark(Args({u"1", u"[FromExitLogin]"})));
  EXPECT_TRUE(HasFromExitLoginMark(Args({u"x[FromExitLogin]y"})));
  EXPECT_FALSE(HasFromExitLoginMark(Args({u"FromExitLogin"})));
  EXPECT_FALSE(HasFromExitLoginMark(Args({})));
}

}  // namespace
