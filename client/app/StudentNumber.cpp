/*
 * Extracts the student number from the command line. The arguments are joined with single spaces
 * and the last blank-separated token is taken; a hyphen in it makes a range from which one number
 * is drawn.
 */
#include "client/app/StudentNumber.h"

#include "client/record/JsonValueText.h"
#include "platform/text/TextCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

int NumberOf(const CString& text) { return LeadingDecimal(text::Utf8FromCString(text)); }

CString NumberFromRange(CString left, CString right, const RandomDraw& draw) {
  left.Trim();
  right.Trim();
  if (left.IsEmpty()) return right;
  if (right.IsEmpty()) return left;
  std::int64_t low = NumberOf(left);
  std::int64_t high = NumberOf(right);
  if (low > high) std::swap(low, high);
  std::int64_t number = low;
  // Two equal sides leave one value; there is nothing to draw from.
  if (high > low) number = low + static_cast<std::int64_t>(draw()) % (high - low);
  return text::CStringFromUtf8(std::to_string(number));
}

}  // namespace

CString StudentNumberFromArguments(const std::vector<CString>& arguments, const RandomDraw& draw) {
  CString line;
  for (const CString& argument : arguments) {
    if (!line.IsEmpty()) line += u" ";
    line += argument;
  }
  line.Trim();
  if (line.IsEmpty()) return CString();
  int blank = line.ReverseFind(u' ');
  CString token = blank < 0 ? line : line.Mid(blank + 1);
  token.Trim();
  int hyphen = token.ReverseFind(u'-');
  CString number = hyphen < 0 ? token : NumberFromRange(token.Left(hyphen), token.Mid(hyphen + 1), draw);
  // A range such as "10-12" yields 10 or 11, two characters, so it is dropped as well.
  if (number.GetLength() < 3) return CString();
  return number;
}

bool HasFromExitLoginMark(const std::vector<CString>& arguments) {
  return std::any_of(arguments.begin(), arguments.end(),
                     [](const CString& argument) { return argument.Find(kFromExitLogin) >= 0; });
}
