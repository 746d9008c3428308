/*
 * Gives the proxy tests one simulator for the whole suite: SetUpTestSuite starts it, writes the
 * settings file beside the test executable, drops the proxy singleton and logs in a fixed user.
 * SetUp resets the simulator before each test, and the static helpers read back the requests it
 * recorded. TearDownTestSuite drops the singleton before it removes the settings files and stops
 * the simulator.
 */
#pragma once

// A proxy client test against the invigilator simulator: the simulator runs
// for the whole test program, ProxyConfigInfo.json beside the test program
// points at it, and student 20230101 (user id 1001) is logged in.

#include "client/proxy/ZProxyProtocol.h"
#include "client/session/SessionIdentity.h"
#include "client/session/SessionLogin.h"
#include "foundation/json/Json.h"
#include "foundation/util/ModulePath.h"
#include "platform/text/TextCodec.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class ProxyFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_sim = std::make_unique<testing_support::InvigilatorSim>();
    testing_support::WriteBytes(ProgramFile("ProxyConfigInfo.json"),
                                "{\"ServerAPIIP\":\"127.0.0.1\",\"ServerAPIPort\":\"" + s_sim->PortText() + "\"}");
    // Dropped after the file is written, so the instance that the next Proxy() call builds reads
    // the simulator's port instead of one left from earlier.
    ZProxyProtocol::DeleteInstance();
    sUserDetail user;
    user.userId = 1001;
    user.userIdText = u"1001";
    user.studentNo = u"20230101";
    user.realName = u"张小明";
    user.passWord = u"zx0101";
    TheSessionIdentity().SetLoggedInUser(user);
  }
  static void TearDownTestSuite() {
    ZProxyProtocol::DeleteInstance();
    std::filesystem::remove(ProgramFile("ProxyConfigInfo.json"));
    std::filesystem::remove(ProgramFile("ConfigInfo.json"));
    s_sim.reset();
  }
  void SetUp() override { s_sim->Reset(); }

  static std::filesystem::path ProgramFile(const char* name) {
    return std::filesystem::path(text::Utf8FromUtf16(GetModuleDir().Str())) / name;
  }
  static ZProxyProtocol& Proxy() { return *ZProxyProtocol::GetInstance(); }
  static const testing_support::InvigilatorSim& Sim() { return *s_sim; }

  // The requests the simulator has recorded, oldest first.
  static Json::Value Requests() {
    Json::Value all;
    EXPECT_TRUE(JsonParse(s_sim->RequestsJson(), all));
    return all;
  }
  static Json::Value LastRequest() {
    const Json::Value all = Requests();
    // An empty Json value when nothing was recorded, so indexing it in a test gives null values.
    return all.empty() ? Json::Value() : all[all.size() - 1];
  }
  // Headers are recorded as [name, value] pairs; the first exact, case-sensitive match wins. With
  // no match the text is "<absent>", so a find for an agent on it fails and an equality check
  // prints it.
  static std::string Header(const Json::Value& request, const std::string& name) {
    for (const Json::Value& pair : request["headers"]) {
      if (pair[0].asString() == name) return pair[1].asString();
    }
    return "<absent>";
  }
  static std::string Wide8(const CString& text) { return text::Utf8FromUtf16(text.Str()); }

  static inline std::unique_ptr<testing_support::InvigilatorSim> s_sim;
};
