// The installer payload's pack (installer/program/make_payload.py) as the
// build runs it: the tree it carries, and the build failures that keep an
// installation from lacking what the programs read or from loading a
// library out of the build folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunShell;
using testing_support::TempDir;
using testing_support::WriteBytes;

class PayloadPackTest : public testing::Test {
 protected:
  // Packs `manifest`; the exit status, with the script's messages in `output`.
  int Pack(const std::string& manifest, std::string& output) {
    WriteBytes(dir / "manifest", manifest);
    int status = -1;
    output = RunShell("python3 '" MAKE_PAYLOAD "' '" + (dir / "manifest").string() + "' '" +
                          (dir / "payload.zip").string() + "' student '" + (dir / "payload.d").string() + "' 2>&1",
                      &status);
    return status;
  }
  // The archive's entries, one a line, with their Unix modes.
  std::string Entries() {
    return RunShell(
        "python3 -c 'import sys, zipfile\n"
        "for i in zipfile.ZipFile(sys.argv[1]).infolist(): print(i.filename, oct(i.external_attr >> 16))' '" +
        (dir / "payload.zip").string() + "'");
  }
  TempDir dir;
};

TEST_F(PayloadPackTest, TheTreeCarriesItsFilesAndItsEmptyFoldersButNothingLeftInThem) {
  WriteBytes(dir / "pages/waiting.html", "<p>wait</p>");
  WriteBytes(dir / "pages/js/exam.js", "exam();");
  // A package a test run unpacked into the build's data folder.
  WriteBytes(dir / "pages/data/1001/main.json", "{}");
  std::string output;
  ASSERT_EQ(
      Pack("file\tUninstall\t" PROGRAM_WITH_ORIGIN "\n"
           "empty\tLogConfig.txt\n"
           "keep\tAudio\nkeep\tHtml/student/data\n"
           "tree\tHtml/student\t" +
               (dir / "pages").string() +
               "\n"
               "require\tUninstall\nrequire\tAudio/\nrequire\tHtml/student/js/exam.js\nrequire\tHtml/student/data/\n",
           output),
      0)
      << output;
  const std::string entries = Entries();
  for (const char* entry : {"student/ 0o40755", "student/Uninstall 0o100755", "student/LogConfig.txt 0o100644",
                            "student/Audio/ 0o40755", "student/Html/student/waiting.html 0o100644",
                            "student/Html/student/js/exam.js 0o100644", "student/Html/student/data/ 0o40755"}) {
    EXPECT_NE(entries.find(std::string(entry) + "\n"), std::string::npos) << entry << "\n" << entries;
  }
  EXPECT_EQ(entries.find("main.json"), std::string::npos) << entries;
  // Packed again when any packed file changes.
  EXPECT_NE(testing_support::ReadBytes(dir / "payload.d").find((dir / "pages/js/exam.js").string()), std::string::npos);
}

TEST_F(PayloadPackTest, WhatTheProgramsNeedFailsTheBuildWhenItIsMissingOrLoadsFromElsewhere) {
  WriteBytes(dir / "pages/waiting.html", "<p>wait</p>");
  WriteBytes(dir / "pages.files", "waiting.html\njs/exam.js\n");
  struct Case {
    std::string manifest;
    const char* message;
  } cases[] = {
      {"require\tClientSettings.json\n", "the payload lacks ClientSettings.json"},
      {"file\ttest.mp3\t" + (dir / "no.mp3").string() + "\n", "missing file"},
      {"tree\tHtml/student\t" + (dir / "no-pages").string() + "\n", "missing folder"},
      {"tree\tHtml/student\t" + (dir / "pages").string() + "\n", "js/exam.js is listed"},
      {"file\tLumova\t" PROGRAM_WITHOUT_RUN_PATH "\n", "the payload needs $ORIGIN alone"},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_NE(Pack(c.manifest, output), 0) << c.manifest;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(dir / "payload.zip")) << c.manifest;
  }
}

}  // namespace
