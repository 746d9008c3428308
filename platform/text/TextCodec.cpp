/*
 * Converts text between UTF-16, UTF-8 and a legacy code page named for iconv. The UTF-8 and UTF-16
 * transcoders are written by hand and turn bad input into U+FFFD. The code-page path goes through
 * one process-wide AnsiConverter, built on first use. It holds two iconv descriptors and a mutex,
 * because a descriptor carries shift state between calls. The CString helpers forward the string's
 * Str() to the UTF-16 functions.
 */
#include "platform/text/TextCodec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace text {
namespace {

// A code point above U+FFFF becomes a surrogate pair. For example, U+1F600 minus 0x10000 is
// 0xF600, which gives 0xD800+0x3D = 0xD83D and then 0xDC00+0x200 = 0xDE00. `cp` must not exceed
// 0x10FFFF.
void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

// Reads one code point from UTF-16 at `i`, advancing it; a lone surrogate
// reads as U+FFFD.
char32_t NextUtf16(std::u16string_view s, size_t& i) {
  char16_t c = s[i++];
  if (c >= 0xD800 && c <= 0xDBFF) {
    if (i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
      // Inverse of AppendUtf16: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (s[i] - 0xDC00);
      ++i;
      return cp;
    }
    return 0xFFFD;
  }
  if (c >= 0xDC00 && c <= 0xDFFF) return 0xFFFD;
  return c;
}

class AnsiConverter {
 public:
  // The environment variable is read only once, since the converter is a function-local static. If
  // either direction fails to open, both are reopened for GBK, so the two descriptors always name
  // the same code page.
  AnsiConverter() {
    const char* env = std::getenv("LUMOVA_ANSI_CODEPAGE");
    m_name = (env && *env) ? env : "GBK";
    m_toAnsi = iconv_open(m_name.c_str(), "UTF-32LE");
    m_fromAnsi = iconv_open("UTF-32LE", m_name.c_str());
    if (m_toAnsi == reinterpret_cast<iconv_t>(-1) || m_fromAnsi == reinterpret_cast<iconv_t>(-1)) {
      // An unknown code page name falls back to GBK rather than losing text.
      m_name = "GBK";
      m_toAnsi = iconv_open("GBK", "UTF-32LE");
      m_fromAnsi = iconv_open("UTF-32LE", "GBK");
    }
  }

  const std::string& Name() const { return m_name; }

  // Converts one code point per iconv call, so a character the code page lacks costs one '?' and
  // conversion goes on with the next. The 16-byte buffer holds one character's bytes.
  std::string Encode(std::u16string_view text) {
    std::lock_guard lock(m_mutex);
    std::string out;
    size_t i = 0;
    char buffer[16];
    while (i < text.size()) {
      char32_t cp = NextUtf16(text, i);
      char* in = reinterpret_cast<char*>(&cp);
      size_t inLeft = sizeof cp;
      char* outPtr = buffer;
      size_t outLeft = sizeof buffer;
      // Resets the descriptor to its initial shift state, so a failed character leaves nothing
      // behind for the next one.
      iconv(m_toAnsi, nullptr, nullptr, nullptr, nullptr);
      if (iconv(m_toAnsi, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
        out += '?';
        continue;
      }
      // The flush call writes any closing shift sequence of a stateful encoding into the same
      // buffer.
      iconv(m_toAnsi, nullptr, nullptr, &outPtr, &outLeft);
      out.append(buffer, static_cast<size_t>(outPtr - buffer));
    }
    return out;
  }

  // Converts in blocks of 256 UTF-32 units. E2BIG only means the block is full, so the loop drains
  // it and calls again from where iconv stopped.
  std::u16string Decode(std::string_view text) {
    std::lock_guard lock(m_mutex);
    std::u16string out;
    iconv(m_fromAnsi, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    std::vector<char32_t> buffer(256);
    while (inLeft > 0) {
      char* outPtr = reinterpret_cast<char*>(buffer.data());
      size_t outLeft = buffer.size() * sizeof(char32_t);
      size_t r = iconv(m_fromAnsi, &in, &inLeft, &outPtr, &outLeft);
      // errno is captured before the appends below can change it.
      int err = errno;
      // Units produced come from the bytes written. For example, 1024 bytes of room with 1000 left
      // over gives 24 bytes, which is 6 code points.
      size_t produced = (buffer.size() * sizeof(char32_t) - outLeft) / sizeof(char32_t);
      for (size_t k = 0; k < produced; ++k) AppendUtf16(out, buffer[k]);
      // EILSEQ or EINVAL: one byte is skipped and the state reset, so a bad byte never stalls the
      // loop.
      if (r == static_cast<size_t>(-1) && err != E2BIG) {
        // An invalid or truncated sequence: one '?' for its first byte.
        out += u'?';
        ++in;
        --inLeft;
        iconv(m_fromAnsi, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

 private:
  std::mutex m_mutex;
  std::string m_name;
  iconv_t m_toAnsi;
  iconv_t m_fromAnsi;
};

// C++ guarantees that a function-local static is constructed once, even when several threads make
// the first call together.
AnsiConverter& Ansi() {
  static AnsiConverter converter;
  return converter;
}

}  // namespace

// Picks 1 to 4 bytes by range. For example, U+00E9 is below 0x800, giving 0xC0|3 = 0xC3 and then
// 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string out;
  // A BMP unit needs at most 3 bytes, and a surrogate pair (2 units) needs 4, so this reserve
  // covers the worst case.
  out.reserve(text.size() * 3);
  size_t i = 0;
  while (i < text.size()) AppendUtf8(out, NextUtf16(text, i));
  return out;
}

// Each decoded value is checked against `min` for its length, so overlong forms are rejected. For
// example, C0 80 decodes to 0 < 0x80 and becomes U+FFFD. Values above 0x10FFFF and encoded
// surrogates are rejected too.
std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  while (i < text.size()) {
    unsigned char c = byte(i);
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (c < 0x80) {
      out += c;
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    size_t k = 1;
    bool ok = true;
    for (; k <= static_cast<size_t>(extra); ++k) {
      // Stops at the end of the input or at a byte that is not 10xxxxxx.
      if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out += u'\uFFFD';
      // When a continuation byte is missing, `k` is that byte's offset, so decoding resumes at the
      // offending byte. For example, E2 82 41 gives one U+FFFD and then 'A'. When the bytes are
      // well formed but the value is invalid, the whole sequence is skipped.
      i += ok ? k : std::max<size_t>(k, 1);
      continue;
    }
    AppendUtf16(out, cp);
    i += k;
  }
  return out;
}

std::string AnsiFromUtf16(std::u16string_view text) { return Ansi().Encode(text); }

std::u16string Utf16FromAnsi(std::string_view text) { return Ansi().Decode(text); }

std::string Utf8FromCString(const CString& text) { return Utf8FromUtf16(text.Str()); }

CString CStringFromUtf8(std::string_view text) { return CString(Utf16FromUtf8(text)); }

std::string AnsiFromCString(const CString& text) { return AnsiFromUtf16(text.Str()); }

CString CStringFromAnsi(std::string_view text) { return CString(Utf16FromAnsi(text)); }

// A first call here also builds the converter and so reads the environment.
const std::string& AnsiCodePageName() { return Ansi().Name(); }

}  // namespace text
