/*
 * These tests check the sAnswerAudio record's JSON form. Writing with AnswerAudioToJson and
 * reading back with ParseAnswerAudio must give equal fields. Python's json module must read the
 * written text and see the same keys and values. ParseAnswerAudio accepts loose types for text
 * fields but rejects some inputs, and a rejected input leaves the record as it was.
 * IsJsonObjectText judges only the outer braces.
 */
#include "client/record/AnswerAudio.h"

#include "tests/client/record/PythonJson.h"
#include "platform/text/TextCodec.h"

#include <gtest/gtest.h>

namespace {

// Quotes, Chinese characters and a trailing newline in CorrectionRule exercise escaping in both
// directions.
sAnswerAudio Sample() {
  sAnswerAudio a;
  a.UUID = u"3F2504E0-4F89-11D3-9A0C-0305E82C3301";
  a.versionId = u"12";
  a.parentVersionId = u"10";
  a.CorrectionRule = u"I like \"reading\" books. 我喜欢读书\n";
  a.scores = 85.5f;
  a.AudioFile = u"/opt/lumo/Audio/W1_1001_x_1700000000.wav";
  return a;
}

TEST(AnswerAudioTest, RoundTripGivesTheSameRecord) {
  const sAnswerAudio in = Sample();
  sAnswerAudio out;
  ASSERT_TRUE(ParseAnswerAudio(AnswerAudioToJson(in), out));
  EXPECT_EQ(out.UUID, in.UUID);
  EXPECT_EQ(out.versionId, in.versionId);
  EXPECT_EQ(out.parentVersionId, in.parentVersionId);
  EXPECT_EQ(out.CorrectionRule, in.CorrectionRule);
  EXPECT_FLOAT_EQ(out.scores, in.scores);
  EXPECT_EQ(out.AudioFile, in.AudioFile);
}

TEST(AnswerAudioTest, StyledTextIsJsonForPython) {
  testing_support::TempDir dir;
  const CString json = AnswerAudioToJson(Sample());
  // The text ends in "}\n", the styled layout.
  EXPECT_EQ(json.Right(2), u"}\n");
  EXPECT_EQ(PythonCanonicalJson(dir, text::Utf8FromUtf16(json.Str())),
            "{\"AudioFile\": \"/opt/lumo/Audio/W1_1001_x_1700000000.wav\", "
            "\"CorrectionRule\": \"I like \\\"reading\\\" books. \\u6211\\u559c\\u6b22\\u8bfb\\u4e66\\n\", "
            "\"UUID\": \"3F2504E0-4F89-11D3-9A0C-0305E82C3301\", \"parentVersionId\": \"10\", "
            "\"scores\": 85.5, \"versionId\": \"12\"}\n");
}

// A number or true for a text field is accepted as text, and null is accepted too. A string, a
// missing key or an array in the wrong place fails, and the record keeps "keep" and 7 on failure.
// false for scores is accepted as 0.
TEST(AnswerAudioTest, ParseCases) {
  struct Case {
    const char16_t* json;
    bool ok;
    const char16_t* uuid;
    float scores;
  } cases[] = {
      {u"{\"UUID\":123,\"versionId\":\"1\",\"parentVersionId\":null,\"CorrectionRule\":true,"
       u"\"scores\":2}",
       true, u"123", 2},
      {u"{\"UUID\":\"u\",\"versionId\":\"1\",\"parentVersionId\":\"0\",\"CorrectionRule\":\"r\","
       u"\"scores\":\"2\"}",
       false, u"keep", 7},
      {u"{\"UUID\":\"u\",\"versionId\":\"1\",\"parentVersionId\":\"0\",\"CorrectionRule\":\"r\"}", false, u"keep", 7},
      {u"{\"UUID\":[1],\"versionId\":\"1\",\"parentVersionId\":\"0\",\"CorrectionRule\":\"r\","
       u"\"scores\":1}",
       false, u"keep", 7},
      {u"{\"UUID\":\"u\",\"versionId\":\"1\",\"parentVersionId\":\"0\",\"CorrectionRule\":\"r\","
       u"\"scores\":false}",
       true, u"u", 0},
      {u"not json", false, u"keep", 7},
      {u"", false, u"keep", 7},
  };
  for (const Case& c : cases) {
    sAnswerAudio a;
    a.UUID = u"keep";
    a.scores = 7;
    a.AudioFile = u"previous.wav";
    EXPECT_EQ(ParseAnswerAudio(c.json, a), c.ok) << text::Utf8FromUtf16(c.json);
    EXPECT_EQ(a.UUID, CString(c.uuid));
    EXPECT_FLOAT_EQ(a.scores, c.scores);
    // Even a successful parse does not clear AudioFile when the key is absent.
    EXPECT_EQ(a.AudioFile, u"previous.wav") << "AudioFile absent: keeps its value";
  }
}

TEST(AnswerAudioTest, AudioFileIsTakenWhenPresent) {
  sAnswerAudio a;
  ASSERT_TRUE(
      ParseAnswerAudio(u"{\"UUID\":\"u\",\"versionId\":\"1\",\"parentVersionId\":\"0\","
                       u"\"CorrectionRule\":\"r\",\"scores\":1.25,\"AudioFile\":\"a.mp3\"}",
                       a));
  EXPECT_EQ(a.AudioFile, u"a.mp3");
  EXPECT_FLOAT_EQ(a.scores, 1.25f);
}

TEST(AnswerAudioTest, JsonObjectTextTest) {
  // Only the first and last non-blank characters are tested, so "{ not json }" passes. A lone "{"
  // fails because it cannot be both first and last.
  EXPECT_TRUE(IsJsonObjectText(u"  {}  "));
  EXPECT_TRUE(IsJsonObjectText(u"\r\n{ not json }\t"));
  EXPECT_FALSE(IsJsonObjectText(u"[{}]"));
  EXPECT_FALSE(IsJsonObjectText(u""));
  EXPECT_FALSE(IsJsonObjectText(u"   "));
  EXPECT_FALSE(IsJsonObjectText(u"{"));
  EXPECT_FALSE(IsJsonObjectText(u"success"));
}

}  // namespace
