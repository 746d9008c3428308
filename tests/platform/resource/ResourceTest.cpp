/*
 * Tests resource lookup by module, type and numeric id, with module handles coming from the
 * running program, from a name and from a file path. It also tests reading the version record from
 * ELF files. Files without a record, truncated files and randomly corrupted copies of the test
 * program must give no record or a bounded one, never a read outside the file.
 */
#include <gtest/gtest.h>

#include "platform/resource/Resources.h"
#include "platform/resource/VersionRecord.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <random>

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

std::string Bytes(std::optional<std::string_view> view) { return view ? std::string(*view) : "<none>"; }

TEST(Resources, AreFoundByModuleTypeAndId) {
  HINSTANCE self = resource::ExecutableModule();
  ASSERT_NE(self, nullptr);
  // Asking twice gives the same handle.
  EXPECT_EQ(resource::ExecutableModule(), self);
  EXPECT_EQ(Bytes(resource::FindResource(self, "TXT", 1)), "hello");
  EXPECT_EQ(Bytes(resource::FindResource(self, "txt", 1)), "hello");  // type ignores case
  // The length 12 is given explicitly so the zero between the two words is kept.
  EXPECT_EQ(Bytes(resource::FindResource(self, "BIN", 7)), std::string("first\0second", 12));
  EXPECT_EQ(Bytes(resource::FindResource(self, "TXT", 2)), "added later");  // from a second call
  // An unknown id, an unknown type and a null module all give no value.
  EXPECT_FALSE(resource::FindResource(self, "TXT", 3));
  EXPECT_FALSE(resource::FindResource(self, "JSON", 1));
  EXPECT_FALSE(resource::FindResource(nullptr, "TXT", 1));

  // The bytes are followed by a zero, so a text resource can be used as is.
  auto hello = resource::FindResource(self, "TXT", 1);
  // Reads one byte past size(), which is only valid because a zero always follows the bytes.
  EXPECT_EQ(hello->data()[hello->size()], '\0');

  // The module looked up by name has its own resources, so BIN 7 of the program is not found in
  // it.
  HINSTANCE second = resource::ModuleByName("second");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, self);
  EXPECT_EQ(Bytes(resource::FindResource(second, "TXT", 1)), "other module");
  EXPECT_FALSE(resource::FindResource(second, "BIN", 7));
  EXPECT_EQ(resource::ModuleByName("nothing"), nullptr);
}

TEST(Resources, ModulesNameTheirFiles) {
  // canonical resolves the /proc/self/exe link to the program's real path.
  std::string own = std::filesystem::canonical("/proc/self/exe").string();
  EXPECT_EQ(resource::ModuleFilePath(resource::ExecutableModule()), own);
  // The "second" module reports the same file as the program itself.
  EXPECT_EQ(resource::ModuleFilePath(resource::ModuleByName("second")), own);
  EXPECT_EQ(resource::ModuleFilePath(nullptr), "");
  HINSTANCE file = resource::ModuleFromFile("/opt/lumo/Update");
  // The same path gives the same handle again, and that handle reports the path and holds no
  // resources.
  EXPECT_EQ(resource::ModuleFromFile("/opt/lumo/Update"), file);
  EXPECT_EQ(resource::ModuleFilePath(file), "/opt/lumo/Update");
  EXPECT_FALSE(resource::FindResource(file, "TXT", 1));
}

TEST(VersionRecord, IsReadFromTheRunningProgramAndFromALibrary) {
  // Reads the record from the test program and from the library whose path is given in
  // LUMOVA_VERSIONED_LIBRARY.
  for (std::string path : {std::string("/proc/self/exe"), std::string(std::getenv("LUMOVA_VERSIONED_LIBRARY"))}) {
    SCOPED_TRACE(path);
    auto record = resource::ReadVersionRecord(path);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->language, 0x0804);
    EXPECT_EQ(record->codePage, 0x04B0);
    EXPECT_EQ(record->fileVersion, "1, 3, 55, 0");
    EXPECT_EQ(record->productVersion, "1, 3, 55, 0");
  }
}

TEST(VersionRecord, FilesWithoutARecordGiveNone) {
  TempDir dir;
  WriteBytes(dir / "text", "plain text, not ELF");
  WriteBytes(dir / "empty", "");
  std::string own = ReadBytes("/proc/self/exe");
  WriteBytes(dir / "truncated", own.substr(0, 1000));
  // None of these has a record: an ELF file built without one, non-ELF text, an empty file, the
  // first 1000 bytes of the test program, a missing path and a folder.
  for (std::string path : {std::string("/bin/sh"), (dir / "text").string(), (dir / "empty").string(),
                           (dir / "truncated").string(), (dir / "missing").string(), dir.Path().string()}) {
    EXPECT_FALSE(resource::ReadVersionRecord(path)) << path;
  }
}

TEST(VersionRecord, CorruptedFilesNeverReadOutOfBounds) {
  // Scribbles over the ELF header, the section table and the note itself;
  // every read must end cleanly (the sanitizers watch the bounds).
  TempDir dir;
  std::string own = ReadBytes("/proc/self/exe");
  // Finds the note by its name followed by two zero bytes, with the length 8 given so the zeros
  // count.
  size_t note = own.find(std::string("Lumova\0\0", 8));
  ASSERT_NE(note, std::string::npos);
  // The fixed seed makes every run corrupt the same bytes, so a failure can be reproduced.
  std::mt19937 random(1981);
  for (int round = 0; round < 300; ++round) {
    std::string copy = own;
    for (int k = 0; k < 8; ++k) {
      // Each of the 8 writes lands in the first 64 bytes, in the last 4096 bytes, or in the 64
      // bytes starting 12 before the note's name.
      size_t region = random() % 3;
      size_t at = region == 0   ? random() % 64
                  : region == 1 ? own.size() - 1 - random() % 4096
                                : note - 12 + random() % 64;
      copy[at] = static_cast<char>(random());
    }
    WriteBytes(dir / "copy", copy);
    auto record = resource::ReadVersionRecord((dir / "copy").string());
    if (record) {
      // A corrupted copy may still parse, but its version text can never be longer than the file.
      EXPECT_LE(record->fileVersion.size(), copy.size());
    }
  }
}

}  // namespace
