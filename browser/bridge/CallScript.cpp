/*
 * Builds the script text the host runs to call a page function, and checks the callback names that
 * go into it. IsCallbackName splits a dotted path at each dot and requires every piece to pass
 * IsName. BuildCallScript joins the function, the number in decimal, and the text either escaped
 * inside an apostrophe literal or pasted in as an expression.
 */
#include "browser/bridge/CallScript.h"

#include <QChar>

#include <string>

namespace webvane {

namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Letters of other scripts (a page may name its functions in Chinese) are
// identifier characters too; they cannot end a name or start script.
bool IsNameStart(char16_t c) { return IsAsciiLetter(c) || c == u'_' || c == u'$' || (c > 0x7F && QChar(c).isLetter()); }
bool IsNamePart(char16_t c) { return IsNameStart(c) || IsAsciiDigit(c); }

// An empty piece fails, so "a..b", ".a" and "a." are all refused by IsCallbackName.
bool IsName(std::u16string_view name) {
  if (name.empty() || !IsNameStart(name.front())) return false;
  for (char16_t c : name) {
    if (!IsNamePart(c)) return false;
  }
  return true;
}

// The content of a JavaScript string literal between apostrophes.
std::u16string EscapeForApostrophes(std::u16string_view text) {
  std::u16string escaped;
  escaped.reserve(text.size() + 8);
  for (char16_t c : text) {
    switch (c) {
      case u'\\': escaped += u"\\\\"; break;
      case u'\'': escaped += u"\\'"; break;
      case u'\r': escaped += u"\\r"; break;
      case u'\n': escaped += u"\\n"; break;
      // These two code points end a line in JavaScript source, so, like \r and \n, they would
      // break the literal if left raw.
      case u'\u2028': escaped += u"\\u2028"; break;
      case u'\u2029': escaped += u"\\u2029"; break;
      default: escaped += c; break;
    }
  }
  return escaped;
}

}  // namespace

bool IsCallbackName(std::u16string_view name) {
  // Example: "app.onReply" checks "app", drops "app." and checks "onReply"; with no dot left,
  // substr(0, npos) takes the whole rest and the loop ends.
  for (;;) {
    const size_t dot = name.find(u'.');
    if (!IsName(name.substr(0, dot))) return false;
    if (dot == std::u16string_view::npos) return true;
    name.remove_prefix(dot + 1);
  }
}

CString BuildCallScript(const CString& func, int n, const CString& text, int raw) {
  std::u16string script(func.GetString(), func.GetLength());
  script += u'(';
  // The decimal digits of n, widened one by one: -12 gives u"-12".
  for (char c : std::to_string(n)) script += static_cast<char16_t>(c);
  const std::u16string_view body(text.GetString(), text.GetLength());
  if (raw == 0) {
    script += u", ' ";
    script += EscapeForApostrophes(body);
    script += u" ' );";
  } else {
    script += u",  ";
    script += body;
    script += u"  );";
  }
  return CString(std::move(script));
}

}  // namespace webvane
