/*
 * Tests the JSON layer over jsoncpp: the writers JsonWriteFast, JsonWriteStyled and
 * JsonWriteCompact, JsonParse, which reports failure instead of throwing, and typed readers that
 * treat a value of the wrong type as missing. For ASCII, writer output is compared byte for byte
 * with jsoncpp's. For non-ASCII it is compared with the text codec's UTF-8, and it is fed to
 * python3's json module to confirm another parser reads the same values. Sample builds one value
 * mixing CJK, a character outside the BMP, control characters and a text that looks like an
 * escape.
 */
#include <gtest/gtest.h>

#include "foundation/json/Json.h"
#include "platform/text/TextCodec.h"
#include "tests/support/TempDir.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

using testing_support::RunShell;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

Json::Value Sample() {
  Json::Value v;
  v["name"] = "学生 \xF0\x9F\x98\x80";  // CJK and a character outside the BMP
  v["ctl"] = "tab\there\x01";
  // The doubled backslash makes a literal backslash in the text; a writer that rewrote escape-like
  // sequences would change it.
  v["literal"] = "back\\u4e2d slash";  // looks like an escape, but is text
  v["n"] = 42;
  v["neg"] = -1;
  v["f"] = 1.5;
  v["ok"] = true;
  v["nothing"] = Json::Value();
  v["list"].append(1);
  v["list"].append("二");
  v["obj"]["inner"] = "内";
  return v;
}

TEST(JsonWriter, LayoutsAreJsoncppsWithRawUtf8) {
  // For ASCII-only values our writers must be byte-identical to jsoncpp's.
  Json::Value ascii;
  ascii["b"] = "x\"y\\z\n";
  ascii["a"].append(1);
  ascii["a"].append(Json::Value(Json::objectValue));
  ascii["c"]["d"] = 2.25;
  EXPECT_EQ(JsonWriteFast(ascii), Json::FastWriter().write(ascii));
  EXPECT_EQ(JsonWriteStyled(ascii), Json::StyledWriter().write(ascii));
  std::string compact = JsonWriteCompact(ascii);
  // Compact output is Fast output minus its trailing newline.
  EXPECT_EQ(compact + "\n", JsonWriteFast(ascii));
  EXPECT_NE(compact.back(), '\n');

  Json::Value text;
  text["k"] = "中";
  EXPECT_EQ(JsonWriteCompact(text), "{\"k\":\"中\"}");
}

// The writer turns jsoncpp's escapes back into the bytes the text codec writes
// for the same character, at every boundary of UTF-8's lengths; a text that
// is not UTF-8 keeps whatever jsoncpp made of it, which parses back.
TEST(JsonWriter, NonAsciiIsWrittenAsTheTextCodecEncodesIt) {
  // The first and last code point of each UTF-8 length, and both sides of the surrogate gap.
  const std::u16string boundaries[] = {u"\u0080", u"\u07FF", u"\u0800",     u"\uD7FF",
                                       u"\uE000", u"\uFFFF", u"\U00010000", u"\U0010FFFF"};
  for (const std::u16string& character : boundaries) {
    const std::string utf8 = text::Utf8FromUtf16(character);
    Json::Value v;
    v["k"] = utf8;
    EXPECT_EQ(JsonWriteCompact(v), "{\"k\":\"" + utf8 + "\"}") << static_cast<int>(character[0]);
  }
  // Four byte strings that are not valid UTF-8; for these only a round trip through JsonParse is
  // required.
  for (const char* notUtf8 : {"\xED\xA0\x80", "\xFF", "\xC0\x80", "a\xE4\xB8"}) {
    Json::Value v;
    v["k"] = notUtf8;
    Json::Value back;
    EXPECT_TRUE(JsonParse(JsonWriteCompact(v), back)) << JsonWriteCompact(v);
  }
}

TEST(JsonWriter, OutputParsesBackInPythonWithTheSameValues) {
  TempDir dir;
  Json::Value v = Sample();
  for (const std::string& text : {JsonWriteCompact(v), JsonWriteStyled(v)}) {
    WriteBytes(dir / "doc.json", text);
    // Python prints strings through unicode_escape, so the expected output is plain ASCII whatever
    // the terminal encoding.
    std::string echoed = RunShell(
        "python3 -c 'import json,sys; d=json.load(open(sys.argv[1],encoding=\"utf-8\")); "
        "print(d[\"name\"].encode(\"unicode_escape\").decode(), d[\"ctl\"].encode(\"unicode_escape\").decode(), "
        "d[\"literal\"], d[\"list\"][1].encode(\"unicode_escape\").decode(), "
        "d[\"obj\"][\"inner\"].encode(\"unicode_escape\").decode(), d[\"nothing\"])' " +
        (dir / "doc.json").string());
    // None for "nothing" shows the null survived the round trip.
    EXPECT_EQ(echoed, "\\u5b66\\u751f \\U0001f600 tab\\there\\x01 back\\u4e2d slash \\u4e8c \\u5185 None\n");
    EXPECT_EQ(text.find("\\u5b66"), std::string::npos) << "non-ASCII must not be escaped";
    EXPECT_NE(text.find("\\u0001"), std::string::npos) << "control characters stay escaped";
  }
}

TEST(JsonReader, ParsesOrFailsButNeverThrows) {
  Json::Value root;
  // Trailing whitespace after the document is accepted.
  EXPECT_TRUE(JsonParse("{\"a\": [1, 2]} ", root));
  EXPECT_EQ(root["a"].size(), 2u);
  EXPECT_FALSE(JsonParse("{\"a\": ", root));
  // A failed parse leaves root null, not holding the previous document.
  EXPECT_TRUE(root.isNull());
  EXPECT_FALSE(JsonParse("", root));
  // jsoncpp throws beyond its nesting limit; we report a failure instead.
  std::string deep(5000, '[');
  EXPECT_NO_THROW(EXPECT_FALSE(JsonParse(deep + std::string(5000, ']'), root)));
}

TEST(JsonReader, AValueOfTheWrongTypeReadsAsMissing) {
  Json::Value root;
  ASSERT_TRUE(JsonParse(R"({"s": "text", "i": 7, "big": 5000000000, "neg": -3, "b": true,
                            "f": 2.5, "whole": 3.0, "arr": [1], "obj": {"x": 1}, "null": null})",
                        root));
  struct Case {
    const char* key;
    std::string text;
    int number;
    std::int64_t number64;
    bool flag;
  } cases[] = {
      {"s", "text", 0, 0, false}, {"i", "", 7, 7, false},       {"big", "", 0, 5000000000LL, false},
      {"neg", "", -3, -3, false}, {"b", "", 0, 0, true},        {"f", "", 0, 0, false},
      {"whole", "", 3, 3, false}, {"arr", "", 0, 0, false},     {"obj", "", 0, 0, false},
      {"null", "", 0, 0, false},  {"missing", "", 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(JsonString(root, c.key), c.text);
    EXPECT_EQ(JsonInt(root, c.key), c.number);
    EXPECT_EQ(JsonInt64(root, c.key), c.number64);
    EXPECT_EQ(JsonBool(root, c.key), c.flag);
  }
  // Members of something that is not an object read as missing too.
  Json::Value array(Json::arrayValue);
  array.append(1);
  EXPECT_EQ(JsonString(array, "s"), "");
  // Members of a string or a number read as missing, the same as for the array above.
  EXPECT_EQ(JsonInt(Json::Value("x"), "i"), 0);
  EXPECT_TRUE(JsonMember(Json::Value(5), "i").isNull());
}

}  // namespace
