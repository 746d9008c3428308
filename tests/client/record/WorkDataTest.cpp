/*
 * These tests check the work-data JSON that BuildWorkDataJson makes from a WorkRecord by letting
 * Python's json module read it. A fresh record must give 27 keys, with empty texts and zero
 * numbers. Each field must land under its own key, and embedded JSON texts stay plain strings.
 * reserved is never written. AgentMode is always "1" in the shown cases.
 */
#include "client/record/WorkDataBuilder.h"

#include "tests/client/record/PythonJson.h"
#include "foundation/json/Json.h"
#include "platform/text/TextCodec.h"

#include <gtest/gtest.h>

namespace {

// Canonical output sorts the keys. moduleId comes out as 0 and workScore as 0.0, so one is written
// as an integer and the other as a real number.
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

// Several keys differ from their field names: realName goes to UserName, packageUrl to url,
// catalogueCallBack to callBack, and userIdText to UserID.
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
  // This is checked on the raw text before Python, so a reserved value cannot be hidden by
  // Python's parsing.
  EXPECT_EQ(json.find("never written"), std::string::npos);
  const std::string canonical = PythonCanonicalJson(dir, json);
  for (const char* expected : {"\"UserName\": \"\\u5f20\\u5c0f\\u660e\"", "\"answerJson\": \"{\\\"1\\\":\\\"a\\\"}\"",
                               "\"WorkDataJson\": \"{\\\"title\\\":\\\"t\\\"}\"", "\"moduleId\": 15",
                               "\"workScore\": 30.5", "\"callBack\": \"cb\"", "\"UserID\": \"1001\"",
                               "\"url\": \"http://127.0.0.1:8090/proxy/package/downloadFile?filename=exam_1001.zip\"",
                               "\"startIndex\": \"4\"", "\"currentSmallIndex\": \"6\"", "\"AgentMode\": \"1\""}) {
    EXPECT_NE(canonical.find(expected), std::string::npos) << expected << "\n" << canonical;
  }
}

// The whole record against an independent builder: Python's json module
// builds the object the table describes (each field with a value of its own,
// so two swapped fields cannot pass), and the two must be equal as JSON.
TEST(WorkDataTest, EveryKeyHoldsItsOwnFieldAsPythonBuildsIt) {
  // Each row pairs a key with a pointer to a member, so one loop can fill the record and the
  // expected object together.
  struct TextField {
    const char* key;
    CString WorkRecord::*field;
    const char16_t* value;
  };
  const TextField texts[] = {
      {"UserName", &WorkRecord::realName, u"张小明"},
      {"BrandId", &WorkRecord::brandId, u"570678343"},
      {"url", &WorkRecord::packageUrl, u"http://127.0.0.1:8090/proxy/package/downloadFile?filename=a b.zip"},
      {"workId", &WorkRecord::workId, u"W1001"},
      {"classId", &WorkRecord::classId, u"C0703"},
      {"packageId", &WorkRecord::packageId, u"P1001"},
      {"cId", &WorkRecord::cId, u"LS-0701"},
      {"versionId", &WorkRecord::versionId, u"12"},
      {"parentVersionId", &WorkRecord::parentVersionId, u"10"},
      {"resourceName", &WorkRecord::resourceName, u"七年级英语听说模拟考试（一）"},
      {"resourceType", &WorkRecord::resourceType, u"3"},
      {"contentId", &WorkRecord::contentId, u"CT-0701"},
      {"workType", &WorkRecord::workType, u"homework"},
      {"checkedResource", &WorkRecord::checkedResource, u"1"},
      {"startIndex", &WorkRecord::startIndex, u"4"},
      {"currentIndex", &WorkRecord::currentIndex, u"5"},
      {"currentSmallIndex", &WorkRecord::currentSmallIndex, u"6"},
      {"answerJson", &WorkRecord::answerJson, u"{\"q1\":\"答案\",\"q2\":[1,2]}"},
      {"answerTime", &WorkRecord::answerTime, u"120"},
      {"UUID", &WorkRecord::UUID, u"U-1"},
      {"callBack", &WorkRecord::catalogueCallBack, u"onCatalogue"},
      {"UserID", &WorkRecord::userIdText, u"1001"},
      {"WorkDataDir", &WorkRecord::workDataDir, u"../../Html/student/data/1001/P1001/12/10"},
      {"WorkDataJson", &WorkRecord::workDataJson, u"{\"title\":\"t\\\"q\\\"\",\"n\":[]}"},
  };
  WorkRecord record;
  Json::Value table(Json::objectValue);
  for (const TextField& t : texts) {
    // ".*" assigns through the member pointer; the same value goes into the table as UTF-8.
    record.*t.field = t.value;
    table[t.key] = text::Utf8FromUtf16(t.value);
  }
  record.reserved = u"never written";
  record.moduleId = 124;
  record.workScore = 30.5f;
  // The 24 text keys plus moduleId, workScore and AgentMode make 27, the same count as the fresh
  // record's keys.
  ASSERT_EQ(table.size() + 3, 27u) << "every key of the work data";

  testing_support::TempDir dir;
  testing_support::WriteBytes(dir / "built.json", text::Utf8FromUtf16(BuildWorkDataJson(record).Str()));
  testing_support::WriteBytes(dir / "texts.json", JsonWriteCompact(table));
  // Python compares the two dictionaries without regard to key order. It also checks that moduleId
  // is an int, because 124 == 124.0 would otherwise let a real number pass.
  const std::string verdict = testing_support::RunShell(
      "python3 -c '\n"
      "import json, sys\n"
      "texts = json.load(open(sys.argv[1], encoding=\"utf-8\"))\n"
      "expected = dict(texts, moduleId=124, workScore=30.5, AgentMode=\"1\")\n"
      "built = json.load(open(sys.argv[2], encoding=\"utf-8\"))\n"
      "print(\"same\" if built == expected and type(built[\"moduleId\"]) is int else\n"
      "      json.dumps(built, sort_keys=True) + \" != \" + json.dumps(expected, sort_keys=True))\n"
      "' " +
      (dir / "texts.json").string() + " " + (dir / "built.json").string());
  // print adds the newline after "same".
  EXPECT_EQ(verdict, "same\n");
}

}  // namespace
