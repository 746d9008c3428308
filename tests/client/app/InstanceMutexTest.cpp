/*
 * Checks the single-instance mutex of CExamoraApp and the log file name it makes. Two app objects
 * contend for one mutex name that includes the test's pid, so parallel runs do not collide, and
 * the order of take, retake, release and take again is what the assertions depend on.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <unistd.h>

#include "client/app/CExamoraApp.h"
#include "foundation/util/ModulePath.h"
#include "platform/process/NamedMutex.h"
#include "platform/text/TextCodec.h"

namespace {

CString UniqueName() { return CString(text::Utf16FromUtf8("lumova-test-" + std::to_string(getpid()) + "@Instance")); }

TEST(InstanceMutexTest, OnlyANewlyCreatedMutexIsHeldAndASecondTakeFails) {
  CExamoraApp first;
  CExamoraApp second;
  CString name = UniqueName();
  ASSERT_TRUE(first.CreateInstanceMutex(name));
  EXPECT_TRUE(first.HoldsInstanceMutex());
  EXPECT_FALSE(second.CreateInstanceMutex(name)) << "the mutex already exists";
  EXPECT_FALSE(second.HoldsInstanceMutex());
  // Taking it again releases the handle the holder still keeps first.
  EXPECT_TRUE(first.CreateInstanceMutex(name));
  first.ReleaseInstanceMutex();
  EXPECT_FALSE(first.HoldsInstanceMutex());
  // After release the named mutex no longer exists at all, which is why the second object can take
  // it next.
  EXPECT_FALSE(process::NamedMutex::Exists(text::Utf8FromUtf16(name.Str())));
  EXPECT_TRUE(second.CreateInstanceMutex(name)) << "free once released";
}

TEST(InstanceMutexTest, TheLogFileIsNamedAfterTheStartTimeInTheStudentsOwnLogFolder) {
  std::string path = text::Utf8FromUtf16(CExamoraApp::MakeLogFileName().Str());
  std::string folder = text::Utf8FromUtf16(GetModuleDir().Str()) + "/Log/u" + std::to_string(geteuid()) + "/";
  ASSERT_EQ(path.rfind(folder, 0), 0u) << path;
  std::string name = path.substr(folder.size());
  // "%d-%02d-%02d-%02d-%02d-%02d" + ".txt" for a year of four digits.
  const std::string shape = "dddd-dd-dd-dd-dd-dd.txt";
  ASSERT_EQ(name.size(), shape.size()) << name;
  // Each 'd' in the shape must be a digit in the name and every other character must match
  // exactly, so a month of one digit or a missing .txt fails.
  for (std::size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == 'd') {
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(name[i]))) << name;
    } else {
      EXPECT_EQ(name[i], shape[i]) << name;
    }
  }
}

}  // namespace
