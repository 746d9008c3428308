/*
 * Holds small text routines: IP octet checking, splitting with trimming, and byte substitution
 * through a table built at compile time from the formula above it.
 */
#include "foundation/util/TextHelpers.h"

#include <array>

namespace {

// b -> ((b - 1) * 7 + 100) mod 255 + 1 for b in 1..255: 7 is prime to 255,
// so every non-zero byte has one non-zero image.
constexpr std::array<unsigned char, 256> MakeSubstitutionTable() {
  // The table starts zero-initialised and the loop starts at 1, so entry 0 stays zero.
  std::array<unsigned char, 256> table{};
  for (int b = 1; b < 256; ++b) table[b] = static_cast<unsigned char>(((b - 1) * 7 + 100) % 255 + 1);
  return table;
}

constexpr std::array<unsigned char, 256> kSubstitutionTable = MakeSubstitutionTable();

}  // namespace

bool IsValidIpOctet(CString part) {
  part.Remove(u' ');
  // Blanks are removed before the length test, so " 1 2 " is checked as "12".
  if (part.IsEmpty() || part.GetLength() > 3) return false;
  if (part == u"0") return true;
  int value = 0;
  // The loop stops at the first non-digit and ignores the rest: "12x" gives 12 and passes, while
  // "0x" gives 0 and fails.
  for (int i = 0; i < part.GetLength() && part[i] >= u'0' && part[i] <= u'9'; ++i) {
    value = value * 10 + (part[i] - u'0');
  }
  return value >= 1 && value <= 255;
}

std::vector<CString> SplitString(CString text, CString separator) {
  std::vector<CString> pieces;
  if (text.IsEmpty()) return pieces;
  if (separator.IsEmpty()) {
    pieces.push_back(text);
    return pieces;
  }
  int start = 0;
  for (;;) {
    // Example: "a, b,,c" with "," gives "a", "b" and "c". The empty piece between the two commas
    // is dropped after trimming.
    int next = text.Find(separator, start);
    CString piece = next < 0 ? text.Mid(start) : text.Mid(start, next - start);
    piece.Trim();
    if (!piece.IsEmpty()) pieces.push_back(piece);
    if (next < 0) break;
    start = next + separator.GetLength();
  }
  return pieces;
}

std::string SubstituteBytes(std::string bytes) {
  for (char& c : bytes) c = static_cast<char>(kSubstitutionTable[static_cast<unsigned char>(c)]);
  return bytes;
}
