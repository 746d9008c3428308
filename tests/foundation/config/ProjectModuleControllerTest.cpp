/*
 * Tests the project configuration controller. Init reads a JSON document embedded as a resource in
 * a module, or else a ProjectController.json file in that module's folder, and fills string and
 * integer fields plus a window property name built from the project name. The tests check the
 * values and byte layout of the embedded document, and that the UTF-8 and GBK encodings decode
 * alike. They also cover which source wins and the defaults kept when none applies, how keys of
 * the wrong type read, how module folders are computed, and that the shared instance is created
 * once under concurrent first use.
 */
#include <gtest/gtest.h>

#include "foundation/config/CProjectModuleController.h"
#include "foundation/util/ModulePath.h"
#include "foundation/util/TextConversion.h"
#include "platform/resource/Resources.h"
#include "tests/support/PathText.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <set>
#include <thread>

using testing_support::PathText;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// The about text a controller holds before any document sets it. It stays after an invalid
// resource or no source, but a document that is read and lacks the key empties it.
const char16_t kDefaultAbout[] = u"中小学生全新的英语学习方式,提高英语学习效能和兴趣";

// A file beside the test program for as long as the object lives.
class FileBesideProgram {
 public:
  // Writes the bytes into the program's module directory on construction, and the destructor
  // removes the file, so it exists only for the object's scope.
  FileBesideProgram(const std::string& name, const std::string& bytes)
      : m_path(text::Utf8FromCString(GetModuleDir()) + "/" + name) {
    WriteBytes(m_path, bytes);
  }
  ~FileBesideProgram() { std::filesystem::remove(m_path); }

 private:
  std::filesystem::path m_path;
};

// One set of expected fields is shared by the UTF-8 and GBK resource modules and by the file
// fallback, so all three sources must decode to the same text.
void ExpectSampleFields(const CProjectModuleController& c) {
  EXPECT_EQ(c.GetClientId(), CString(u"客户"));
  EXPECT_EQ(c.GetProjectName(), CString(u"考试"));
  // The window property name is a fixed prefix followed by the project name; with no project name
  // it is the prefix alone.
  EXPECT_EQ(c.GetWindowPropName(), CString(u"DEFAULTMARK_PAPYRA_考试"));
  EXPECT_EQ(c.GetBrandName(), CString(u"Lumo考试"));
  EXPECT_EQ(c.GetRegPublisher(), CString(u"出版者"));
  EXPECT_EQ(c.GetAboutDesc(), CString(u"说明"));
  EXPECT_EQ(c.GetBrandId(), 7);
  EXPECT_EQ(c.GetHProp(), 20180823);
  EXPECT_EQ(c.GetProductType(), 1);
  EXPECT_TRUE(c.GetClientSecret().IsEmpty());  // absent keys read as empty
  EXPECT_TRUE(c.GetUpdateDescUrl().IsEmpty());
}

TEST(ProjectConfig, TheShippedDocumentIsEmbeddedAndParses) {
  CProjectModuleController c;
  // The executable's own module handle, so the document comes from its embedded resource rather
  // than a file.
  ASSERT_TRUE(c.Init(resource::ExecutableModule()));
  EXPECT_EQ(c.GetClientId(), CString(u"49418"));
  EXPECT_EQ(c.GetClientSecret(), CString(u"9043e4b39f60dd7f"));
  EXPECT_EQ(c.GetProjectName(), CString(u"student"));
  EXPECT_EQ(c.GetWindowPropName(), CString(u"DEFAULTMARK_PAPYRA_student"));
  EXPECT_EQ(c.GetBrandName(), CString(u"Lumova"));
  EXPECT_EQ(c.GetBrandId(), 570678343);
  EXPECT_EQ(c.GetProductType(), 1);
  EXPECT_EQ(c.GetHProp(), 20180823);
  EXPECT_EQ(c.GetRegDisplayVersion(), CString(u"1.3.55"));
  EXPECT_EQ(c.GetAboutDesc(), CString(kDefaultAbout));
  EXPECT_EQ(c.GetRegPublisher(), CString(u"Lumova"));
  EXPECT_TRUE(c.GetBrandCopyrightOwner().IsEmpty());
  // Only the scheme and the path from a fixed segment onward are compared, so the host part of the
  // update URLs is left free.
  std::string desc = text::Utf8FromCString(c.GetUpdateDescUrl());
  std::string list = text::Utf8FromCString(c.GetUpdateFileListUrl());
  EXPECT_EQ(desc.substr(desc.find("/papyra/")), "/papyra/LumoExam/update/update.xml");
  EXPECT_EQ(list.substr(list.find("/papyra/")), "/papyra/LumoExam/update/LumoExam.xml");
  EXPECT_EQ(desc.substr(0, 7), "http://");
  EXPECT_FALSE(c.GetCommonProblemUrl().IsEmpty());
}

TEST(ProjectConfig, TheShippedDocumentIsUtf8WithAMarkAndFourSpaceIndent) {
  // Raw resource bytes, before any decoding, so the byte order mark and the indentation can be
  // checked as stored.
  auto bytes = resource::FindResource(resource::ExecutableModule(), "json", 137);
  ASSERT_TRUE(bytes);
  std::string text(*bytes);
  // EF BB BF is the UTF-8 byte order mark.
  EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(text.substr(3, 6), "{\n    ");
  // Keys in the order of the document's table.
  const char* keys[] = {"clientid",         "clientsecret",      "projectname", "appname",       "brandname",
                        "brandid",          "producttype",       "hprop",       "updatedescurl", "updatefilelisturl",
                        "commonproblemurl", "regdisplayversion", "aboutdesc",   "regpublisher",  "brandcopyrightowner"};
  // Each key must start a line indented by four spaces and lie after the previous key, so `last`
  // grows strictly; the first key sits at offset 4, past the mark and the brace, which is still
  // greater than 0.
  size_t last = 0;
  for (const char* key : keys) {
    size_t at = text.find("\n    \"" + std::string(key) + "\": ");
    ASSERT_NE(at, std::string::npos) << key;
    EXPECT_GT(at, last) << key;
    last = at;
  }
}

TEST(ProjectConfig, Utf8WithMarkAndGbkWithoutMarkGiveTheSameFields) {
  for (const char* module : {"utf8_config", "gbk_config"}) {
    SCOPED_TRACE(module);
    CProjectModuleController c;
    ASSERT_TRUE(c.Init(resource::ModuleByName(module)));
    ExpectSampleFields(c);
  }
}

TEST(ProjectConfig, AnInvalidResourceKeepsTheDefaultsAndIgnoresTheFile) {
  // This file would set the project name. Init on an invalid resource still returns true with
  // defaults and never consults the file.
  FileBesideProgram file("ProjectController.json", "{\"projectname\": \"fromfile\"}");
  CProjectModuleController c;
  EXPECT_TRUE(c.Init(resource::ModuleByName("invalid_config")));
  EXPECT_TRUE(c.GetProjectName().IsEmpty());
  EXPECT_EQ(c.GetWindowPropName(), CString(u"DEFAULTMARK_PAPYRA_"));
  EXPECT_EQ(c.GetAboutDesc(), CString(kDefaultAbout));
  EXPECT_EQ(c.GetHProp(), 0);
}

TEST(ProjectConfig, WithoutAnySourceEverythingStaysDefault) {
  HINSTANCE module = resource::ModuleByName("without_config");
  ASSERT_NE(module, nullptr);
  // The module has resources, just not the configuration one, so Init returns false because that
  // resource is absent and no file is found.
  EXPECT_TRUE(resource::FindResource(module, "TXT", 1));
  CProjectModuleController c;
  EXPECT_FALSE(c.Init(module));
  EXPECT_TRUE(c.GetProjectName().IsEmpty());
  EXPECT_EQ(c.GetWindowPropName(), CString(u"DEFAULTMARK_PAPYRA_"));
  EXPECT_EQ(c.GetAboutDesc(), CString(kDefaultAbout));
  EXPECT_EQ(c.GetBrandId(), 0);
  // A null module also makes Init return false.
  EXPECT_FALSE(c.Init(nullptr));
}

TEST(ProjectConfig, TheFileBesideAModuleIsTheFallback) {
  TempDir dir;
  WriteBytes(dir / "ProjectController.json",
             ReadBytes(testing_support::SourcePath("tests/foundation/config/data/config-gbk.json")));
  // A module handle for a file path inside the temporary directory, so the module folder is that
  // directory with a trailing slash.
  HINSTANCE module = resource::ModuleFromFile((dir / "Lumova").string());
  EXPECT_EQ(CProjectModuleController::GetModuleFolder(module), PathText(dir.Path()) + u"/");
  CProjectModuleController c;
  ASSERT_TRUE(c.Init(module));
  ExpectSampleFields(c);

  // A document without "aboutdesc" empties it.
  WriteBytes(dir / "ProjectController.json", "{\"projectname\": \"student\"}");
  CProjectModuleController d;
  ASSERT_TRUE(d.Init(module));
  EXPECT_EQ(d.GetWindowPropName(), CString(u"DEFAULTMARK_PAPYRA_student"));
  EXPECT_TRUE(d.GetAboutDesc().IsEmpty());
}

TEST(ProjectConfig, KeysOfTheWrongTypeReadAsEmptyOrZero) {
  CProjectModuleController c;
  ASSERT_TRUE(c.Init(resource::ModuleByName("wrong_types_config")));
  EXPECT_TRUE(c.GetProjectName().IsEmpty());
  EXPECT_EQ(c.GetHProp(), 0);
  EXPECT_EQ(c.GetBrandId(), 0);  // does not fit 32 bits
  EXPECT_EQ(c.GetProductType(), 0);
  EXPECT_TRUE(c.GetClientId().IsEmpty());
  EXPECT_TRUE(c.GetBrandName().IsEmpty());
  // ParseConfig with a null argument returns false.
  EXPECT_FALSE(c.ParseConfig(nullptr));
}

TEST(ProjectConfig, ModuleFolders) {
  EXPECT_EQ(CProjectModuleController::GetModuleFolder(nullptr), CString());
  EXPECT_EQ(CProjectModuleController::GetModuleFolder(resource::ExecutableModule()), GetModuleDir() + u"/");
  // A bare name with no directory comes back unchanged, without a slash.
  EXPECT_EQ(CProjectModuleController::GetModuleFolder(resource::ModuleFromFile("bare")), CString(u"bare"));
}

// Eight threads race on first use, and the set of returned pointers must hold a single element.
// After DeleteInstance the next instance carries the prefix-only window name, unlike a controller
// initialised from the executable in the first test.
TEST(ProjectConfig, ConcurrentFirstUseCreatesOneInstance) {
  std::vector<std::thread> threads;
  std::vector<CProjectModuleController*> seen(8);
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = CProjectModuleController::GetInstance(); });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::set<CProjectModuleController*>(seen.begin(), seen.end()).size(), 1u);
  EXPECT_NE(seen[0], nullptr);
  CProjectModuleController::DeleteInstance();
  CProjectModuleController* again = CProjectModuleController::GetInstance();
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(again->GetWindowPropName(), CString(u"DEFAULTMARK_PAPYRA_"));
}

}  // namespace
