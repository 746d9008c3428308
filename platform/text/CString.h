#pragma once

// CString: the system's UTF-16 text type. It holds char16_t code units, so
// offsets, lengths and digests defined over UTF-16 stay exact. Wide literals
// are written u"...". Narrow text (UTF-8 or the ANSI code page) is converted
// at the boundaries with the functions of platform/text/TextCodec.h.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class CString;

namespace text_detail {

// One argument of CString::Format, captured with its type so that the
// formatter can check it against the conversion that consumes it.
struct FormatArg {
  enum class Kind { Signed, Unsigned, Double, Wide, Narrow };
  Kind kind = Kind::Signed;
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double d = 0;
  std::u16string_view wide;
  std::string_view narrow;
};

FormatArg MakeArg(const CString& s);
FormatArg MakeArg(const std::u16string& s);
FormatArg MakeArg(const char16_t* s);
FormatArg MakeArg(const std::string& s);
FormatArg MakeArg(const char* s);
FormatArg MakeArg(double v);

template <class T>
requires std::is_integral_v<T> || std::is_enum_v<T> FormatArg MakeArg(T v) {
  FormatArg a;
  if constexpr (std::is_enum_v<T>) {
    a.kind = FormatArg::Kind::Signed;
    a.i = static_cast<std::int64_t>(v);
  } else if constexpr (std::is_signed_v<T>) {
    a.kind = FormatArg::Kind::Signed;
    a.i = v;
  } else {
    a.kind = FormatArg::Kind::Unsigned;
    a.u = v;
  }
  return a;
}

// printf-style formatting into UTF-16. %s takes wide text (CString, u16string,
// const char16_t*), %S and %hs take narrow text (passed through byte by byte as
// Latin-1, which is exact for the ASCII the system formats this way).
// Integers, %f/%g/%e and %c/%x/%X/%o/%p behave as in printf.
std::u16string FormatWide(std::u16string_view format, const std::vector<FormatArg>& args);

}  // namespace text_detail

class CString {
 public:
  CString() = default;
  CString(const char16_t* text);  // NOLINT: implicit, as the system uses it
  CString(const char16_t* text, int length);
  CString(std::u16string text);       // NOLINT
  CString(std::u16string_view text);  // NOLINT
  CString(char16_t ch, int repeat = 1);

  int GetLength() const { return static_cast<int>(m_text.size()); }
  bool IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }

  const char16_t* GetString() const { return m_text.c_str(); }
  operator const char16_t*() const { return m_text.c_str(); }  // NOLINT
  const std::u16string& Str() const { return m_text; }
  std::u16string& Str() { return m_text; }

  char16_t GetAt(int index) const;
  char16_t operator[](int index) const { return GetAt(index); }
  void SetAt(int index, char16_t ch);

  CString& operator+=(const CString& other);
  CString& operator+=(const char16_t* other);
  CString& operator+=(char16_t ch);
  void Append(const char16_t* text, int length);

  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const char16_t* b);
  friend CString operator+(const char16_t* a, const CString& b);
  friend CString operator+(const CString& a, char16_t b);

  friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
  friend bool operator==(const CString& a, const char16_t* b);
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char16_t* b) { return !(a == b); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }

  // Ordinal comparison; CompareNoCase folds case (ASCII and Latin letters).
  int Compare(const char16_t* other) const;
  int CompareNoCase(const char16_t* other) const;

  // Searches return -1 when nothing is found.
  int Find(char16_t ch, int start = 0) const;
  int Find(const char16_t* sub, int start = 0) const;
  int ReverseFind(char16_t ch) const;
  int FindOneOf(const char16_t* chars) const;

  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;

  int Replace(char16_t from, char16_t to);
  int Replace(const char16_t* from, const char16_t* to);
  int Remove(char16_t ch);
  int Insert(int index, const char16_t* text);
  int Delete(int index, int count = 1);

  // Trimming without an argument removes white space.
  CString& Trim();
  CString& TrimLeft();
  CString& TrimRight();
  CString& Trim(char16_t ch);
  CString& TrimLeft(char16_t ch);
  CString& TrimRight(char16_t ch);

  CString& MakeLower();
  CString& MakeUpper();

  // Next token of the text after `start` delimited by any of `tokens`;
  // `start` becomes -1 when the text is used up.
  CString Tokenize(const char16_t* tokens, int& start) const;

  template <class... A>
  void Format(const char16_t* format, const A&... args) {
    m_text = text_detail::FormatWide(format, {text_detail::MakeArg(args)...});
  }
  template <class... A>
  void AppendFormat(const char16_t* format, const A&... args) {
    m_text += text_detail::FormatWide(format, {text_detail::MakeArg(args)...});
  }

 private:
  std::u16string m_text;
};

// Case-insensitive comparison helpers for code that compares names the way
// Windows did (executable names, keys).
char16_t FoldCase(char16_t ch);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
