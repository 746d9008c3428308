#include "client/record/WorkDataBuilder.h"

#include "tests/client/record/PythonJson.h"
#include "platform/text/TextCodec.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkDataTest, AFreshRecordGivesEmptyTextsAndZeros) {
  testing_support::TempDir dir;
  const std::string json = text::Utf8FromUtf16(BuildWorkDataJson(WorkRecord()).Str());
  EXPECT_EQ(PythonCanonicalJson(dir, json),
            "{\"AgentMode\": \"1\", \"BrandId\": \"\", \"UUID\": \"\", \"UserID\": \"\", "
            "\"UserName\": \"\", \"WorkDataDir\": \"\", \"WorkDataJson\": \"\", "
            "\"answerJson\": \"\", \"answerTime\": \"\", \"cId\": \"\", \"callBack\": \"\", "
            "\"checkedResource\": \"\", \"classId\": \"\", \"contentId\": \"\", "
            "\"currentIndex\": \"\", \"currentSmallIndex\": \"\", \"moduleId\": 0, "
            "\"packageId\": \"\", \"parentVersionId\": \"\", \"resourceName\": \"\", "
            "\"resourceType\": \"\", \"startIndex\": \"\", \"url\": \"\", \"versionId\": \"\", "
            "\"workId\": \"\", \"workScore\": 0.0, \"workType\": \"\"}\n");
}

TEST(WorkDataTest, FieldsReachTheirKeysAndJsonTextsStayStrings) {
  WorkRecord r;
  r.realName = u"张小明";
  r.brandId = u"570678343";
  r.packageUrl = u"http://127.0.0.1:8090/proxy/package/downloadFile?filename=exam_1001.zip";
  r.workId = u"W1001";
  r.classId = u"C0703";
  r.packageId = u"P1001";
  r.cId = u"LS-0701";
  r.versionId = u"12";
  r.parentVersionId = u"10";
  r.resourceName = u"听说模拟";
  r.resourceType = u"3";
  r.contentId = u"CT";
  r.checkedResource = u"1";
  r.startIndex = u"4";
  r.currentIndex = u"5";
  r.currentSmallIndex = u"6";
  r.answerJson = u"{\"1\":\"a\"}";
  r.answerTime = u"100";
  r.UUID = u"U-1";
  r.reserved = u"never written";
  r.moduleId = 15;
  r.workScore = 30.5f;
  r.catalogueCallBack = u"cb";
  r.userIdText = u"1001";
  r.workDataDir = u"../../Html/student/data/1001/P1001/12/10";
  r.workDataJson = u"{\"title\":\"t\"}";
  testing_support::TempDir dir;
  const std::string json = text::Utf8FromUtf16(BuildWorkDataJson(r).Str());
  EXPECT_EQ(json.find("never written"), std::string::npos);
  const std::string canonical = PythonCanonicalJson(dir, json);
  for (const char* expected :
       {"\"UserName\": \"\\u5f20\\u5c0f\\u660e\"", "\"answerJson\": \"{\\\"1\\\":\\\"a\\\"}\"",
        "\"WorkDataJson\": \"{\\\"title\\\":\\\"t\\\"}\"", "\"moduleId\": 15",
        "\"workScore\": 30.5", "\"callBack\": \"cb\"", "\"UserID\": \"1001\"",
        "\"url\": \"http://127.0.0.1:8090/proxy/package/downloadFile?filename=exam_1001.zip\"",
        "\"startIndex\": \"4\"", "\"currentSmallIndex\": \"6\"", "\"AgentMode\": \"1\""}) {
    EXPECT_NE(canonical.find(expected), std::string::npos) << expected << "\n" << canonical;
  }
}

}  // namespace
