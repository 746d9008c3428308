/*
 * Checks the MD5 helpers against the RFC 1321 suite and against Python's hashlib, run through
 * RunShell, so the expected digests come from an independent implementation. Buffers, files and
 * UTF-16 text are each digested. A file that cannot be read gives an empty string rather than a
 * digest.
 */
#include <gtest/gtest.h>

#include "foundation/md5/Md5.h"
#include "foundation/util/TextConversion.h"
#include "tests/support/PathText.h"
#include "tests/support/TempDir.h"

#include <random>

using testing_support::PathText;
using testing_support::RunShell;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// The command prints the hex digest with no newline, so its output compares directly with the
// 32-character result.
std::string PythonMd5OfFile(const std::string& path) {
  return RunShell(
      "python3 -c 'import hashlib,sys; sys.stdout.write(hashlib.md5(open(sys.argv[1],\"rb\").read()).hexdigest())' " +
      path);
}

// The output is repeatable for a given seed, and each byte is the low 8 bits of one mt19937 draw.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

TEST(Md5, Rfc1321TestSuite) {
  struct Case {
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Md5HexOfBuffer(c.input.data(), static_cast<int>(c.input.size())), c.digest) << c.input;
  }
  // A null pointer with length zero gives the digest of empty input.
  EXPECT_EQ(Md5HexOfBuffer(nullptr, 0), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5, PaddingBoundariesAndLargeFilesMatchHashlib) {
  TempDir dir;
  // Padding adds at least 9 bytes, 0x80 plus an 8-byte length. So 55 bytes still fits one 64-byte
  // block (55+1+8=64), while 56 needs a second block; 119 and 120 repeat that edge at two blocks.
  // The two large sizes cover big inputs, one of them not a multiple of 64.
  for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 1024u * 1024u, 1024u * 1024u + 7u}) {
    SCOPED_TRACE(length);
    // Seeding with the length gives each size different but repeatable bytes.
    std::string bytes = RandomBytes(length, static_cast<unsigned>(length));
    std::string path = (dir / ("f" + std::to_string(length))).string();
    WriteBytes(path, bytes);
    std::string expected = PythonMd5OfFile(path);
    // Catches a failed Python run, whose empty output would otherwise make the comparison
    // meaningless.
    ASSERT_EQ(expected.size(), 32u);
    EXPECT_EQ(Md5HexOfBuffer(bytes.data(), static_cast<int>(bytes.size())), expected);
    EXPECT_EQ(Md5HexOfFile(CString(WStringFromUtf8(path))), expected);
  }
}

TEST(Md5, FilesThatCannotBeReadHaveNoDigest) {
  TempDir dir;
  WriteBytes(dir / "empty", "");
  EXPECT_EQ(Md5HexOfFile(PathText(dir / "empty")), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5HexOfFile(PathText(dir / "missing")), "");
  // A directory cannot be read as a file, so it yields an empty string. The empty file, by
  // contrast, yields the empty-input digest.
  EXPECT_EQ(Md5HexOfFile(PathText(dir.Path())), "");
}

TEST(Md5, TextIsDigestedAsUtf16LittleEndianCodeUnits) {
  struct Case {
    CString text;
    const char* pythonLiteral;
  } cases[] = {
      {u"a", "a"},
      {u"http://img.example/中.png", "http://img.example/\\u4e2d.png"},
      {u"\U0001F600x", "\\U0001F600x"},  // a surrogate pair: four bytes
      {u"", ""},
  };
  for (const auto& c : cases) {
    std::string expected = RunShell(std::string("python3 -c 'import hashlib,sys; sys.stdout.write(hashlib.md5(\"") +
                                    c.pythonLiteral + "\".encode(\"utf-16-le\")).hexdigest())'");
    EXPECT_EQ(Md5HexOfText(c.text), CString(WStringFromUtf8(expected))) << c.pythonLiteral;
  }
  // u"a" is digested as the bytes 61 00, so its digest differs from the MD5 of "a".
  EXPECT_NE(Md5HexOfText(u"a"), CString(u"0cc175b9c0f1b6a831c399e269772661"));  // not the byte 61 alone
}

}  // namespace
