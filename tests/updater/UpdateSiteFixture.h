#pragma once

// What the update engine and the update window run against in a test: a
// temporary folder holding the installation (the client stand-in with the
// version record 1.3.55.0, and "a.txt"), TMPDIR pointed into it for the
// engine's work folder, the update server peer serving its "www" folder,
// the project configuration naming the server's documents, and the agent
// gateway answering with the server as the mirror. What the server serves
// beyond the gateway, each test writes itself.
//
// The test's target defines CLIENT_STAND_IN (the stand-in's path).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "setup_common/config/CSetupProjectController.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/PathText.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"
#include "tests/updater/UpdateServer.h"
#include "updater/agent/ProtConfig.h"

namespace testing_support {

class UpdateSiteFixture : public testing::Test {
 protected:
  static void SetUpTestSuite() { GuiTestApp(); }

  // `brandName` goes into the configuration unless empty.
  explicit UpdateSiteFixture(std::string brandName = "")
      : server((dir / "www").string()), m_brandName(std::move(brandName)) {}

  void SetUp() override {
    std::filesystem::create_directories(dir / "tmp");
    install = dir / "opt" / "lumo";
    std::filesystem::create_directories(install);
    std::filesystem::copy_file(CLIENT_STAND_IN, install / "Lumova");
    WriteBytes(install / "a.txt", "old a");
    const std::string brand = m_brandName.empty() ? "" : ",\"brandname\":\"" + m_brandName + "\"";
    const std::string config = "{\"projectname\":\"student\",\"appname\":\"Lumova\"" + brand + ",\"updatedescurl\":\"" +
                               server.Url("/update.xml") + "\",\"updatefilelisturl\":\"" + server.Url("/list.xml") +
                               "\"}";
    CSetupProjectController::GetInstance()->ParseConfig(config.c_str());
    WriteBytes(dir / "prot" / "Prot.json", "{\"AgentUrl\":\"" + server.Url("/gateway/v1") + "\"}");
    ProtConfig::GetInstance().LoadFrom(PathText(dir / "prot"));
    WriteBytes(dir / "www" / "gateway" / "v1" / "connectagent",
               "{\"ret\":0,\"errcode\":0,\"msg\":\"success\",\"data\":{\"brandid\":\"1\",\"mirror\":\"" +
                   server.Url("") + "\",\"key\":\"k\"}}");
  }

  TempDir dir;
  ScopedVariable tmpFolder{"TMPDIR", (dir / "tmp").string()};
  UpdateServer server;
  std::filesystem::path install;

 private:
  std::string m_brandName;
};

}  // namespace testing_support
