// Package layout and the two readers, over small fixture packages and the
// simulator's sample package unpacked by Python's zipfile.

#include "client/package/PackageName.h"
#include "client/package/PackageResource.h"
#include "client/package/sWorkPackage.h"
#include "platform/text/TextCodec.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// Wide converts UTF-8 test strings to the CString the package API takes.
CString Wide(const std::string& utf8) { return CString(text::Utf16FromUtf8(utf8)); }

// A package folder "pkg" under a base folder, with main.json naming
// "pkg/catalogue.json" and one resource file per call of AddResource.
class FixturePackage {
 public:
  // Only resource and media are created, not answer. main.json names the catalogue by a path
  // relative to the base folder, not to pkg.
  FixturePackage() {
    std::filesystem::create_directories(m_dir / "pkg/resource");
    std::filesystem::create_directories(m_dir / "pkg/media");
    WriteBytes(m_dir / "pkg/main.json", R"({"catalogueFile":"pkg/catalogue.json"})");
  }
  void Write(const std::string& relative, const std::string& content) const { WriteBytes(m_dir / relative, content); }
  CString Folder() const { return Wide((m_dir / "pkg").string()); }
  // Base is the temporary folder itself, the parent of pkg, which Locate reports as baseFolder.
  CString Base() const { return Wide(m_dir.Path().string()); }
  // Each call builds a fresh package and flags a failed Locate as a test failure. It still returns
  // whatever ReadPackageResource gives, which is empty when the lookup fails.
  CString Read(const char16_t* cId, const char16_t* versionId) const {
    sWorkPackage package(cId, versionId);
    EXPECT_TRUE(package.Locate(Folder()));
    return ReadPackageResource(package);
  }

 private:
  // Each fixture has its own temporary folder, so table cases share no files.
  TempDir m_dir;
};

TEST(PackageTest, LocateFillsTheFolders) {
  FixturePackage p;
  // The constructor trims spaces and tabs: "  LS-1 " becomes "LS-1" and "\t12 " becomes "12".
  sWorkPackage package(u"  LS-1 ", u"\t12 ");
  EXPECT_EQ(package.cId, u"LS-1");
  EXPECT_EQ(package.versionId, u"12");
  ASSERT_TRUE(package.Locate(p.Folder()));
  EXPECT_EQ(package.baseFolder, p.Base());
  // answerFolder is filled even though the fixture never creates it, so Locate does not require
  // that folder.
  EXPECT_EQ(package.mediaFolder, p.Folder() + u"/media");
  EXPECT_EQ(package.answerFolder, p.Folder() + u"/answer");
  EXPECT_EQ(package.resourceFolder, p.Folder() + u"/resource");
  EXPECT_EQ(package.packageIndexPath, p.Folder() + u"/main.json");
}

// With only media present, Locate fails but still fills the resource and media paths. It leaves
// the index path empty.
TEST(PackageTest, LocateWithoutResourceFolderFailsButFillsThePaths) {
  TempDir dir;
  std::filesystem::create_directories(dir / "pkg/media");
  sWorkPackage package(u"c", u"v");
  EXPECT_FALSE(package.Locate(Wide((dir / "pkg").string())));
  EXPECT_EQ(package.resourceFolder, Wide((dir / "pkg/resource").string()));
  EXPECT_EQ(package.mediaFolder, Wide((dir / "pkg/media").string()));
  EXPECT_TRUE(package.packageIndexPath.IsEmpty());

  sWorkPackage missing(u"c", u"v");
  // A missing folder fills nothing.
  EXPECT_FALSE(missing.Locate(Wide((dir / "nothing").string())));
  EXPECT_TRUE(missing.mediaFolder.IsEmpty());
  WriteBytes(dir / "plain", "x");
  // A plain file also fails, and baseFolder stays empty even on an object that was used once
  // before.
  EXPECT_FALSE(missing.Locate(Wide((dir / "plain").string())));
  EXPECT_TRUE(missing.baseFolder.IsEmpty());
}

TEST(PackageTest, CatalogueLookupCases) {
  struct Case {
    const char* name;
    const char* catalogue;
    const char* expected;
  } cases[] = {
      {"plain match",
       R"([{"moduleInfo":{"moduleId":1,"cId":"A"},"resourceList":[{"versionId":"12","resourceFile":"pkg/resource/one.json"}]}])",
       R"({"n":1})"},
      {"first module without the version does not stop the search",
       R"([{"moduleInfo":{"cId":"A"},"resourceList":[{"versionId":"11","resourceFile":"pkg/resource/one.json"}]},
           {"moduleInfo":{"cId":"A"},"resourceList":[{"versionId":"12","resourceFile":"pkg/resource/two.json"}]},
           {"moduleInfo":{"cId":"A"},"resourceList":[{"versionId":"12","resourceFile":"pkg/resource/one.json"}]}])",
       R"({"n":2})"},
      {"ids are trimmed",
       R"([{"moduleInfo":{"cId":" A "},"resourceList":[{"versionId":"  12  ","resourceFile":"pkg/resource/two.json"}]}])",
       R"({"n":2})"},
      {"numbers stand for texts",
       R"([{"moduleInfo":{"cId":"A"},"resourceList":[{"versionId":12,"resourceFile":"pkg/resource/two.json"}]}])",
       R"({"n":2})"},
      {"a matching module with an object list ends the search",
       R"([{"moduleInfo":{"cId":"A"},"resourceList":{"versionId":"12"}},
           {"moduleInfo":{"cId":"A"},"resourceList":[{"versionId":"12","resourceFile":"pkg/resource/one.json"}]}])",
       ""},
      {"elements without moduleInfo or resourceList are skipped",
       R"([1, {"resourceList":[]}, {"moduleInfo":{"cId":"A"}},
           {"moduleInfo":{"cId":"A"},"resourceList":[{"versionId":"12","resourceFile":"pkg/resource/two.json"}]}])",
       R"({"n":2})"},
      {"a cId of the wrong type gives nothing",
       R"([{"moduleInfo":{"cId":["A"]},"resourceList":[{"versionId":"12","resourceFile":"pkg/resource/one.json"}]}])",
       ""},
      {"no such module",
       R"([{"moduleInfo":{"cId":"B"},"resourceList":[{"versionId":"12","resourceFile":"pkg/resource/one.json"}]}])",
       ""},
      {"catalogue is not an array", R"({"moduleInfo":{"cId":"A"}})", ""},
      {"catalogue is not JSON", "[", ""},
      {"resource file leaves the package",
       R"([{"moduleInfo":{"cId":"A"},"resourceList":[{"versionId":"12","resourceFile":"pkg/../../secret.json"}]}])",
       ""},
      {"resource file is absolute",
       R"([{"moduleInfo":{"cId":"A"},"resourceList":[{"versionId":"12","resourceFile":"/etc/hostname"}]}])", ""},
      {"resource file names a drive",
       R"([{"moduleInfo":{"cId":"A"},"resourceList":[{"versionId":"12","resourceFile":"C:pkg/resource/one.json"}]}])",
       ""},
  };
  // One.json and two.json are written with different spacing, but the expected values are compact,
  // so the reader re-serializes the JSON. secret.json sits beside pkg, outside it, as the target
  // of the escaping case.
  for (const Case& c : cases) {
    FixturePackage p;
    p.Write("pkg/resource/one.json", "{ \"n\" : 1 }\n");
    p.Write("pkg/resource/two.json", "{\n  \"n\": 2\n}");
    p.Write("secret.json", R"({"secret":true})");
    p.Write("pkg/catalogue.json", c.catalogue);
    // The case name labels any failing row.
    EXPECT_EQ(p.Read(u"A", u"12"), Wide(c.expected)) << c.name;
  }
}

// Each name replaces catalogueFile in main.json and must yield an empty resource. The list covers
// parent steps with either separator, absolute and drive paths, a share path, the empty name, and
// a trailing "..".
TEST(PackageTest, CatalogueNamesOutsideThePackageAreRefused) {
  // Names as they stand in main.json (JSON-escaped).
  for (const char* name : {R"(../secret.json)", R"(/tmp/x.json)", R"(pkg\\..\\..\\x.json)", R"(D:/x.json)",
                           R"(\\\\server\\share\\x.json)", "", R"(pkg/..)"}) {
    FixturePackage p;
    p.Write("pkg/main.json", std::string(R"({"catalogueFile":")") + name + "\"}");
    EXPECT_TRUE(p.Read(u"A", u"12").IsEmpty()) << name;
  }
  EXPECT_TRUE(IsNameInsidePackage(u"pkg/catalogue.json"));
  // Only a whole ".." component is refused; "a..b" is an ordinary name. Backslash counts as a
  // separator too.
  EXPECT_TRUE(IsNameInsidePackage(u"pkg\\a..b\\c.json"));
  EXPECT_FALSE(IsNameInsidePackage(u"pkg/../x"));
  EXPECT_FALSE(IsNameInsidePackage(u"pkg\\..\\x"));
}

TEST(PackageTest, ResourceJsonIsCompact) {
  FixturePackage p;
  sWorkPackage package(u"A", u"12");
  ASSERT_TRUE(package.Locate(p.Folder()));
  p.Write("pkg/resource/resource.json", "{\n  \"title\" : \"听说\",\n  \"n\" : [1, 2]\n}\n");
  // The output is compact, with keys in sorted order ("n" before "title"), and the non-ASCII text
  // is kept as is.
  EXPECT_EQ(ReadResourceJson(package), u"{\"n\":[1,2],\"title\":\"听说\"}");
  p.Write("pkg/resource/resource.json", "");
  // An empty file and malformed JSON both give an empty result.
  EXPECT_TRUE(ReadResourceJson(package).IsEmpty());
  p.Write("pkg/resource/resource.json", "{oops");
  EXPECT_TRUE(ReadResourceJson(package).IsEmpty());
}

TEST(PackageTest, TheSimulatorsSamplePackageIsFound) {
  TempDir dir;
  int status = -1;
  // Python, run in the simulator's folder, builds the sample zip for "exam_1001" with the sample
  // media folder. It extracts the zip into the temporary folder given as argv[1]. A non-zero exit
  // status stops the test.
  testing_support::RunShell(
      "cd " + testing_support::SourcePath("tools/invigilator").string() +
          " && python3 -B -c 'import io,sys,zipfile; from sim_package import build_package_zip;"
          " zipfile.ZipFile(io.BytesIO(build_package_zip(\"exam_1001\", sys.argv[2]))).extractall(sys.argv[1])' " +
          dir.Path().string() + " " + testing_support::SampleMediaDir(),
      &status);
  ASSERT_EQ(status, 0);
  // These ids match the resource file LS-0701_12.json that the package's resource.json names.
  sWorkPackage package(u"LS-0701", u"12");
  ASSERT_TRUE(package.Locate(Wide((dir / "exam_1001").string())));
  const CString resource = ReadPackageResource(package);
  // A position of 0 means the resource begins with formatVersion. Media paths in it are relative
  // to the base folder, so they start with the package folder's name.
  EXPECT_EQ(resource.Find(u"{\"formatVersion\":1,"), 0) << text::Utf8FromUtf16(resource.Str());
  EXPECT_GE(resource.Find(u"\"audio\":\"exam_1001/media/question1.mp3\""), 0);
  EXPECT_GE(ReadResourceJson(package).Find(u"exam_1001/resource/LS-0701_12.json"), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "exam_1001/media/question1.mp3"));
}

}  // namespace
