/*
 * Checks ZipReader against archives that a Python fixture script writes into a temporary folder:
 * reading from memory and from disk, moving between entries by index, extracting through a
 * callback sink, and failing on corrupt data or on a sink that refuses. Each test opens an
 * archive, picks an entry with ReadEntry, then calls ExtractCurrent, which works on the entry read
 * last.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/zip/ZipReader.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::RunShell;
using testing_support::TempDir;

namespace {

// Runs the script with the fixture kind and the output path, each in single quotes for the shell.
// A nonzero exit is recorded as a failure tagged with the kind, but the path is still returned, so
// the test's open then fails as well.
fs::path MakeZip(const TempDir& dir, const std::string& kind) {
  fs::path out = dir / (kind + ".zip");
  // Starts at -1 rather than 0, so it reads as a failure unless RunShell writes a zero into it.
  int status = -1;
  RunShell("python3 '" + testing_support::SourcePath("tests/support/make_zip_fixtures.py").string() + "' " + kind +
               " '" + out.string() + "'",
           &status);
  EXPECT_EQ(status, 0) << kind;
  return out;
}

TEST(ZipReader, AnArchiveInMemoryReadsLikeOneOnDisk) {
  TempDir dir;
  std::string bytes = ReadBytes(MakeZip(dir, "tree"));
  ZipReader archive;
  ASSERT_TRUE(archive.OpenMemory(bytes.data(), bytes.size()));
  ASSERT_EQ(archive.EntryCount(), 5);
  ZipEntryInfo entry;
  ASSERT_TRUE(archive.ReadEntry(1, entry));
  EXPECT_EQ(entry.name, CString(u"dir/a.txt"));
  EXPECT_FALSE(entry.isFolder);
  EXPECT_EQ(entry.uncompressedSize, 600u);
  std::string content;
  // With 64-byte chunks the 600-byte entry reaches the sink over several calls, so the sink
  // appends each chunk instead of replacing the content.
  ASSERT_TRUE(archive.ExtractCurrent(
      [&](const char* data, size_t size) {
        content.append(data, size);
        return true;
      },
      64));
  EXPECT_EQ(content.size(), 600u);
  // Going from entry 1 back to entry 0 needs the reader to start again from the archive's
  // beginning.
  ASSERT_TRUE(archive.ReadEntry(0, entry)) << "going back starts again from the first entry";
  EXPECT_TRUE(entry.isFolder);
  EXPECT_EQ(entry.name, CString(u"dir/"));
  // Index 5 equals EntryCount, one past the last entry.
  EXPECT_FALSE(archive.ReadEntry(5, entry));
}

TEST(ZipReader, AnArchiveWithoutEntriesOpens) {
  TempDir dir;
  fs::path empty = MakeZip(dir, "empty");
  ZipReader onDisk;
  ASSERT_TRUE(onDisk.OpenFile(CString(std::u16string(empty.u16string()))));
  EXPECT_EQ(onDisk.EntryCount(), 0);
  std::string bytes = ReadBytes(empty);
  ZipReader inMemory;
  ASSERT_TRUE(inMemory.OpenMemory(bytes.data(), bytes.size()));
  EXPECT_EQ(inMemory.EntryCount(), 0);
  ZipEntryInfo entry;
  EXPECT_FALSE(inMemory.ReadEntry(0, entry));
  ZipReader garbage;
  // Sixteen bytes that are not a whole archive must make OpenMemory fail rather than open as an
  // empty archive.
  EXPECT_FALSE(garbage.OpenMemory("PK\x05\x06 not really", 16));
}

TEST(ZipReader, CorruptEntriesAndRefusingSinksFail) {
  TempDir dir;
  ZipReader reader;
  ASSERT_TRUE(reader.OpenFile(CString(std::u16string(MakeZip(dir, "crc").u16string()))));
  ZipEntryInfo entry;
  ASSERT_TRUE(reader.ReadEntry(1, entry));
  // Entry 1 of the crc fixture fails, while entry 0 below extracts; a sink that returns false
  // makes extraction fail, and the same entry still extracts afterwards.
  EXPECT_FALSE(reader.ExtractCurrent([](const char*, size_t) { return true; })) << "CRC mismatch";
  ASSERT_TRUE(reader.ReadEntry(0, entry));
  EXPECT_FALSE(reader.ExtractCurrent([](const char*, size_t) { return false; }));
  EXPECT_TRUE(reader.ExtractCurrent([](const char*, size_t) { return true; }));

  // An entry that holds less than its headers declare escapes minizip's CRC
  // check; its size gives it away.
  ZipReader lying;
  ASSERT_TRUE(lying.OpenFile(CString(std::u16string(MakeZip(dir, "wrongsize").u16string()))));
  ASSERT_TRUE(lying.ReadEntry(1, entry));
  // The headers declare 27 × 20 + 1000 = 1540 bytes.
  EXPECT_EQ(entry.uncompressedSize, 27u * 20 + 1000);
  EXPECT_FALSE(lying.ExtractCurrent([](const char*, size_t) { return true; }));
}

}  // namespace
