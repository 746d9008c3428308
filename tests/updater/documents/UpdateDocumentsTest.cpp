/*
 * Tests fetching the two update documents over HTTP. The fixture parses a project configuration
 * whose updatedescurl and updatefilelisturl point at an UpdateServer serving the temporary folder.
 * GetNewestVersionInfo and ParseUpdateFileList then fetch whatever files each test writes there.
 * Both give 1 when the document was fetched and parsed, and 0 when it is missing.
 */
#include "updater/documents/UpdateDocuments.h"

#include <gtest/gtest.h>

#include "platform/text/TextCodec.h"
#include "tests/support/TempDir.h"
#include "tests/updater/CStringPrinter.h"
#include "tests/updater/UpdateServer.h"
#include "setup_common/config/CSetupProjectController.h"

namespace {

using testing_support::TempDir;
using testing_support::UpdateServer;
using testing_support::WriteBytes;

class UpdateDocumentsTest : public testing::Test {
 protected:
  UpdateDocumentsTest() : server(dir.Path().string()) {
    // The configuration goes into the process-wide CSetupProjectController instance, so each
    // fixture replaces the URLs that the previous test set.
    std::string config = "{\"projectname\":\"student\",\"updatedescurl\":\"" + server.Url("/update.xml") +
                         "\",\"updatefilelisturl\":\"" + server.Url("/list.xml") + "\"}";
    CSetupProjectController::GetInstance()->ParseConfig(config.c_str());
  }
  TempDir dir;
  UpdateServer server;
};

TEST_F(UpdateDocumentsTest, FetchesAndParsesBothDocuments) {
  WriteBytes(dir / "update.xml",
             "<U><Header Version=\"1.4.0.0\" LowestVersion=\"1.0.0.0\" UpdateType=\"0\"/>"
             "<SetupPackURL URL=\"http://u/s\" Size=\"9\"/><UpdateDescribeList><Describe Value=\"新\"/>"
             "</UpdateDescribeList></U>");
  WriteBytes(dir / "list.xml", "<FileList><File FullPathName=\"lumo\\a\" MD5=\"m\" DownUrl=\"u\"/></FileList>");
  UpdateInfo info;
  ASSERT_EQ(GetNewestVersionInfo(info), 1);
  EXPECT_EQ(info.version, u"1.4.0.0");
  ASSERT_EQ(info.descriptions.size(), 1u);
  EXPECT_EQ(info.descriptions[0], u"新");
  std::vector<UpdateFileInfo> list;
  ASSERT_EQ(ParseUpdateFileList(list), 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].path, u"lumo\\a");
}

TEST_F(UpdateDocumentsTest, MissingDocumentsGiveZero) {
  UpdateInfo info;
  EXPECT_EQ(GetNewestVersionInfo(info), 0);
  std::vector<UpdateFileInfo> list;
  EXPECT_EQ(ParseUpdateFileList(list), 0);
  // A path the server does not have yields empty text.
  EXPECT_EQ(HttpGetText(text::CStringFromUtf8(server.Url("/none"))), u"");
}

}  // namespace
