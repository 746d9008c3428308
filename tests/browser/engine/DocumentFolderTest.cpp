/*
 * Checks where the document and cache folders resolve, using a per-test HOME and XDG
 * configuration. The fixture saves both variables, points them at a temporary folder and restores
 * them afterwards.
 */
#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "browser/engine/DocumentFolder.h"
#include "tests/support/TempDir.h"

namespace {

// Points HOME and the XDG configuration at a fresh folder for one test.
class DocumentFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Save("HOME");
    Save("XDG_CONFIG_HOME");
    setenv("HOME", m_home.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_home / ".config").c_str(), 1);
    // The folder must exist before a test writes user-dirs.dirs into it.
    std::filesystem::create_directories(m_home / ".config");
  }
  // A variable that was absent before the test is removed again rather than set to an empty value.
  void TearDown() override {
    for (const auto& [name, value] : m_saved) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }
  static std::string Utf8(const CString& text) {
    return QString::fromUtf16(text.GetString(), text.GetLength()).toStdString();
  }

  testing_support::TempDir m_home;

 private:
  void Save(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // nullopt records that the variable did not exist, which TearDown relies on.
    m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(DocumentFolderTest, TheCacheLivesInTheDocumentsFolder) {
  std::filesystem::create_directories(m_home / "文档");
  // `$HOME` in the entry is expanded to the test's home, and the cache is the localecache folder
  // inside the documents folder.
  testing_support::WriteBytes(m_home / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n");
  EXPECT_EQ(Utf8(webvane::GetCacheFolder()), (m_home / "文档/localecache").string());
}

TEST_F(DocumentFolderTest, WithoutADocumentsFolderTheHomeFolderTakesItsPlace) {
  // The named documents folder does not exist, so both results fall back to CorvaneDocument in the
  // home folder.
  testing_support::WriteBytes(m_home / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Missing\"\n");
  EXPECT_EQ(Utf8(webvane::GetDocumentFolder()), (m_home / "CorvaneDocument").string());
  EXPECT_EQ(Utf8(webvane::GetCacheFolder()), (m_home / "CorvaneDocument/localecache").string());
}

}  // namespace
