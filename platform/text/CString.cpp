/*
 * Holds UTF-16 text in a std::u16string and adds index-based editing, searching and trimming, plus
 * a printf-like formatter. Int indexes are checked or clamped against GetLength, so out-of-range
 * values shrink the result or do nothing instead of throwing. Null const char16_t* arguments read
 * as empty text through View. Format captures each argument as a FormatArg with its kind.
 * FormatWide parses each conversion into a Spec, and FormatOne prints it, converting the argument
 * to what the conversion needs.
 */
#include "platform/text/CString.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>

namespace {

// White space for the argument-less Trim calls: the six ASCII space characters plus three further
// code points.
bool IsSpace(char16_t ch) {
  return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u'\v' || ch == u'\f' || ch == 0x00A0 ||
         ch == 0x3000 || ch == 0xFEFF;
}

// Null becomes an empty view, so the const char16_t* parameters that go through here accept null
// as empty text.
std::u16string_view View(const char16_t* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

// Pins an index into 0..length, so -3 becomes 0, and 9 on a length of 5 becomes 5.
int ClampIndex(int index, int length) { return std::clamp(index, 0, length); }

}  // namespace

// ASCII letters are lowered by adding 32, independent of the locale. Any other unit goes through
// towlower, whose result follows the current C locale.
char16_t FoldCase(char16_t ch) {
  if (ch < 0x80) return (ch >= u'A' && ch <= u'Z') ? static_cast<char16_t>(ch + 32) : ch;
  return static_cast<char16_t>(std::towlower(static_cast<wint_t>(ch)));
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

CString::CString(const char16_t* text) : m_text(View(text)) {}
// A null pointer or a length of zero or less gives an empty string. Otherwise exactly `length`
// units are copied, embedded nulls included.
CString::CString(const char16_t* text, int length)
    : m_text(text && length > 0 ? std::u16string(text, static_cast<size_t>(length)) : std::u16string()) {}
CString::CString(std::u16string text) : m_text(std::move(text)) {}
CString::CString(std::u16string_view text) : m_text(text) {}
CString::CString(char16_t ch, int repeat) : m_text(static_cast<size_t>(std::max(repeat, 0)), ch) {}

// Out-of-range indexes read as a null unit instead of failing; SetAt drops out-of-range writes the
// same way.
char16_t CString::GetAt(int index) const {
  return (index >= 0 && index < GetLength()) ? m_text[static_cast<size_t>(index)] : u'\0';
}

void CString::SetAt(int index, char16_t ch) {
  if (index >= 0 && index < GetLength()) m_text[static_cast<size_t>(index)] = ch;
}

CString& CString::operator+=(const CString& other) {
  m_text += other.m_text;
  return *this;
}
CString& CString::operator+=(const char16_t* other) {
  m_text += View(other);
  return *this;
}
CString& CString::operator+=(char16_t ch) {
  m_text += ch;
  return *this;
}
void CString::Append(const char16_t* text, int length) {
  if (text && length > 0) m_text.append(text, static_cast<size_t>(length));
}

CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
CString operator+(const CString& a, const char16_t* b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const char16_t* a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, char16_t b) {
  CString r(a);
  r += b;
  return r;
}
bool operator==(const CString& a, const char16_t* b) { return a.m_text == View(b); }

int CString::Compare(const char16_t* other) const {
  int c = std::u16string_view(m_text).compare(View(other));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Compares folded units up to the shorter length; if all of them match, the shorter text sorts
// first, so "ab" against "ABC" gives -1.
int CString::CompareNoCase(const char16_t* other) const {
  std::u16string_view b = View(other);
  size_t n = std::min(m_text.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t x = FoldCase(m_text[i]), y = FoldCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (m_text.size() == b.size()) return 0;
  return m_text.size() < b.size() ? -1 : 1;
}

int CString::Find(char16_t ch, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  size_t pos = m_text.find(ch, static_cast<size_t>(start));
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

// Unlike the single-unit overload, start may equal the length here, so an empty substring is found
// at the end: Find(u"", 3) on "abc" gives 3.
int CString::Find(const char16_t* sub, int start) const {
  if (start < 0 || start > GetLength()) return -1;
  size_t pos = m_text.find(View(sub), static_cast<size_t>(start));
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char16_t ch) const {
  size_t pos = m_text.rfind(ch);
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const char16_t* chars) const {
  size_t pos = m_text.find_first_of(View(chars));
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

CString CString::Left(int count) const {
  return CString(m_text.substr(0, static_cast<size_t>(ClampIndex(count, GetLength()))));
}

// Takes the last n units, with n clamped: "hello".Right(2) takes substr(3), which is "lo".
CString CString::Right(int count) const {
  int n = ClampIndex(count, GetLength());
  return CString(m_text.substr(static_cast<size_t>(GetLength() - n)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// The count is clamped to what remains after `from`, so "hello".Mid(3, 10) gets from 3 and n 2,
// which is "lo".
CString CString::Mid(int first, int count) const {
  int from = ClampIndex(first, GetLength());
  int n = ClampIndex(count, GetLength() - from);
  return CString(m_text.substr(static_cast<size_t>(from), static_cast<size_t>(n)));
}

int CString::Replace(char16_t from, char16_t to) {
  int n = 0;
  for (auto& ch : m_text) {
    if (ch == from) {
      ch = to;
      ++n;
    }
  }
  return n;
}

// Scans left to right and resumes after each match, so matches never overlap: replacing "aa" in
// "aaa" makes one hit. An empty `from` changes nothing and returns 0.
int CString::Replace(const char16_t* from, const char16_t* to) {
  std::u16string_view f = View(from), t = View(to);
  if (f.empty()) return 0;
  std::u16string out;
  int n = 0;
  size_t pos = 0;
  for (;;) {
    size_t hit = m_text.find(f, pos);
    if (hit == std::u16string::npos) break;
    out.append(m_text, pos, hit - pos);
    out += t;
    pos = hit + f.size();
    ++n;
  }
  // With no hits the text is left untouched; otherwise the tail after the last match is appended
  // and the rebuilt text replaces the old one.
  if (n == 0) return 0;
  out.append(m_text, pos, std::u16string::npos);
  m_text = std::move(out);
  return n;
}

int CString::Remove(char16_t ch) {
  size_t before = m_text.size();
  std::erase(m_text, ch);
  return static_cast<int>(before - m_text.size());
}

// The index is clamped, so an index past the end appends; the return value is the new length.
int CString::Insert(int index, const char16_t* text) {
  m_text.insert(static_cast<size_t>(ClampIndex(index, GetLength())), View(text));
  return GetLength();
}

// Erases only from a start inside the text with a positive count. A count past the end erases up
// to the end, as std::u16string::erase does.
int CString::Delete(int index, int count) {
  if (index >= 0 && index < GetLength() && count > 0) {
    m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  }
  return GetLength();
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < m_text.size() && IsSpace(m_text[i])) ++i;
  m_text.erase(0, i);
  return *this;
}

CString& CString::TrimRight() {
  while (!m_text.empty() && IsSpace(m_text.back())) m_text.pop_back();
  return *this;
}

CString& CString::Trim(char16_t ch) { return TrimRight(ch).TrimLeft(ch); }

CString& CString::TrimLeft(char16_t ch) {
  size_t i = 0;
  while (i < m_text.size() && m_text[i] == ch) ++i;
  m_text.erase(0, i);
  return *this;
}

CString& CString::TrimRight(char16_t ch) {
  while (!m_text.empty() && m_text.back() == ch) m_text.pop_back();
  return *this;
}

CString& CString::MakeLower() {
  for (auto& ch : m_text) ch = FoldCase(ch);
  return *this;
}

CString& CString::MakeUpper() {
  for (auto& ch : m_text) {
    if (ch < 0x80) {
      if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - 32);
    } else {
      ch = static_cast<char16_t>(std::towupper(static_cast<wint_t>(ch)));
    }
  }
  return *this;
}

// Skips delimiters from `start`, takes units up to the next delimiter, then moves `start` past it.
// For "a,b" with ",": start 0 returns "a" and start 2, then "b" and start 3, then empty with start
// -1.
CString CString::Tokenize(const char16_t* tokens, int& start) const {
  std::u16string_view delims = View(tokens);
  if (start < 0 || start >= GetLength()) {
    start = -1;
    return CString();
  }
  size_t from = m_text.find_first_not_of(delims, static_cast<size_t>(start));
  if (from == std::u16string::npos) {
    start = -1;
    return CString();
  }
  size_t to = m_text.find_first_of(delims, from);
  if (to == std::u16string::npos) to = m_text.size();
  // After a delimiter, start points one past it; at the end of the text it becomes the length, so
  // the next call returns empty with -1.
  start = static_cast<int>(std::min(to + 1, m_text.size()));
  if (to == m_text.size()) start = GetLength();
  return CString(m_text.substr(from, to - from));
}

namespace text_detail {

FormatArg MakeArg(const CString& s) {
  FormatArg a;
  a.kind = FormatArg::Kind::Wide;
  a.wide = s.Str();
  return a;
}
FormatArg MakeArg(const std::u16string& s) {
  FormatArg a;
  a.kind = FormatArg::Kind::Wide;
  a.wide = s;
  return a;
}
FormatArg MakeArg(const char16_t* s) {
  FormatArg a;
  a.kind = FormatArg::Kind::Wide;
  a.wide = View(s);
  return a;
}
FormatArg MakeArg(const std::string& s) {
  FormatArg a;
  a.kind = FormatArg::Kind::Narrow;
  a.narrow = s;
  return a;
}
FormatArg MakeArg(const char* s) {
  FormatArg a;
  a.kind = FormatArg::Kind::Narrow;
  a.narrow = s ? std::string_view(s) : std::string_view();
  return a;
}
FormatArg MakeArg(double v) {
  FormatArg a;
  a.kind = FormatArg::Kind::Double;
  a.d = v;
  return a;
}

namespace {

// One parsed conversion, kept as text pieces so NumberSpec can rebuild a printf format around them
// with its own length modifier.
struct Spec {
  std::string flags;
  std::string width;
  std::string precision;  // with its leading dot
  bool narrowText = false;
  char conversion = 0;
};

// Widens each byte to one UTF-16 unit of the same value, so a multi-byte UTF-8 sequence becomes
// several units.
void AppendNarrow(std::u16string& out, std::string_view s) {
  for (char c : s) out += static_cast<char16_t>(static_cast<unsigned char>(c));
}

// Pads a formatted text the way printf pads %s: width and '-' flag.
void AppendPadded(std::u16string& out, std::u16string_view text, const Spec& spec) {
  // Padding is spaces only, placed on the left unless the '-' flag is set; width 5 on "ab" adds
  // three spaces.
  size_t width = spec.width.empty() ? 0 : static_cast<size_t>(std::stoi(spec.width));
  bool left = spec.flags.find('-') != std::string::npos;
  size_t pad = width > text.size() ? width - text.size() : 0;
  if (!left) out.append(pad, u' ');
  out += text;
  if (left) out.append(pad, u' ');
}

// Rebuilds a printf format: flags "-", width "8", precision ".2" with "ll" and 'd' give
// "%-8.2lld".
std::string NumberSpec(const Spec& spec, const char* lengthModifier, char conversion) {
  return "%" + spec.flags + spec.width + spec.precision + lengthModifier + conversion;
}

// Prints one conversion for one argument. When the arguments have run out it gets null and prints
// empty text, a null unit, zero or a null pointer.
void FormatOne(std::u16string& out, const Spec& spec, const FormatArg* arg) {
  char buffer[512];
  using K = FormatArg::Kind;
  char conv = spec.conversion;
  if (conv == 's' || conv == 'S') {
    std::u16string text;
    if (arg) {
      if (arg->kind == K::Wide) text = arg->wide;
      else if (arg->kind == K::Narrow) AppendNarrow(text, arg->narrow);
    }
    // A precision cuts the text to that many UTF-16 units before padding.
    if (!spec.precision.empty()) {
      size_t max = static_cast<size_t>(std::stoi(spec.precision.substr(1)));
      if (text.size() > max) text.resize(max);
    }
    AppendPadded(out, text, spec);
    return;
  }
  if (conv == 'c') {
    char16_t ch =
        arg ? static_cast<char16_t>(arg->kind == K::Unsigned ? arg->u : static_cast<std::uint64_t>(arg->i)) : u'\0';
    AppendPadded(out, std::u16string_view(&ch, 1), spec);
    return;
  }
  if (conv == 'f' || conv == 'F' || conv == 'e' || conv == 'E' || conv == 'g' || conv == 'G') {
    double v = 0;
    if (arg)
      v = arg->kind == K::Double
              ? arg->d
              : (arg->kind == K::Unsigned ? static_cast<double>(arg->u) : static_cast<double>(arg->i));
    std::snprintf(buffer, sizeof buffer, NumberSpec(spec, "", conv).c_str(), v);
    AppendNarrow(out, buffer);
    return;
  }
  if (conv == 'p') {
    std::snprintf(buffer, sizeof buffer, "%p",
                  arg ? reinterpret_cast<void*>(static_cast<std::uintptr_t>(arg->u)) : nullptr);
    AppendNarrow(out, buffer);
    return;
  }
  // Integer conversions: the argument's own value, printed with 64-bit width.
  long long value = 0;
  // A Double argument to an integer conversion is truncated toward zero by the cast. Wide and
  // Narrow arguments print 0, because their i stays 0.
  if (arg)
    value = arg->kind == K::Unsigned ? static_cast<long long>(arg->u)
                                     : (arg->kind == K::Double ? static_cast<long long>(arg->d) : arg->i);
  if (conv == 'd' || conv == 'i') {
    std::snprintf(buffer, sizeof buffer, NumberSpec(spec, "ll", 'd').c_str(), value);
  } else {
    // u starts as the 64-bit two's-complement pattern of value, so a Signed -1 printed with %x
    // comes out as ffffffff after the mask below.
    unsigned long long u = static_cast<unsigned long long>(value);
    // A negative 32-bit value printed with %u/%x reads as its 32-bit pattern,
    // as on the 32-bit system the formats were written for.
    if (arg && arg->kind == K::Signed && value < 0 && value >= INT32_MIN) u &= 0xFFFFFFFFull;
    std::snprintf(buffer, sizeof buffer, NumberSpec(spec, "ll", conv).c_str(), u);
  }
  AppendNarrow(out, buffer);
}

}  // namespace

// Copies the format unit by unit, turning %% into % and each recognized conversion into text, and
// uses the arguments in order, one per conversion.
std::u16string FormatWide(std::u16string_view format, const std::vector<FormatArg>& args) {
  std::u16string out;
  size_t next = 0;
  size_t i = 0;
  while (i < format.size()) {
    char16_t ch = format[i];
    if (ch != u'%') {
      out += ch;
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == u'%') {
      out += u'%';
      i += 2;
      continue;
    }
    Spec spec;
    size_t j = i + 1;
    // Reads unit k as an ASCII char, giving '\0' past the end or for a non-ASCII unit; that value
    // ends every parsing loop below.
    auto ascii = [&](size_t k) { return k < format.size() && format[k] < 0x80 ? static_cast<char>(format[k]) : '\0'; };
    while (std::string_view("-+ #0").find(ascii(j)) != std::string_view::npos && ascii(j)) spec.flags += ascii(j++);
    while (ascii(j) >= '0' && ascii(j) <= '9') spec.width += ascii(j++);
    if (ascii(j) == '.') {
      spec.precision += ascii(j++);
      while (ascii(j) >= '0' && ascii(j) <= '9') spec.precision += ascii(j++);
    }
    // Length modifiers: sizes are taken from the argument itself; "h" before
    // s/c marks narrow text, "l" marks wide text.
    while (std::string_view("hlLqjzt").find(ascii(j)) != std::string_view::npos && ascii(j)) {
      if (ascii(j) == 'h') spec.narrowText = true;
      ++j;
    }
    // Skips a size such as the I64 of %I64d, since the size is taken from the argument itself.
    if (ascii(j) == 'I') {  // %I64d
      ++j;
      while (ascii(j) >= '0' && ascii(j) <= '9') ++j;
    }
    spec.conversion = ascii(j);
    // An unknown or missing conversion letter is copied as written, up to and including that unit,
    // and uses no argument, so "%y" stays "%y".
    if (std::string_view("diouxXeEfFgGcsSp").find(spec.conversion) == std::string_view::npos || !spec.conversion) {
      out.append(format.substr(i, j - i + 1));
      i = j + 1;
      continue;
    }
    // The argument counter advances even when no argument is left.
    const FormatArg* arg = next < args.size() ? &args[next] : nullptr;
    ++next;
    FormatOne(out, spec, arg);
    i = j + 1;
  }
  return out;
}

}  // namespace text_detail
