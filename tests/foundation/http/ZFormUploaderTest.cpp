/*
 * Tests of ZFormUploader's multipart uploads, sent to a local test server that answers with what
 * it parsed out of the body, the raw body in base64 included. The checks cover the exact bytes of
 * each part, delivery over the first path and over the WinHTTP fallback, replacing a boundary that
 * occurs in the content, and cleaning field names and file names. They also cover number
 * formatting, refused posts, proxy use and not posting an upload twice. The server's request log
 * is cleared before each upload whose request count or user agent is checked.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <functional>

#include "foundation/http/MultipartBody.h"
#include "foundation/http/ZFormUploader.h"
#include "tests/foundation/http/HttpTestText.h"
#include "tests/foundation/http/UploadBodies.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"

using testing_support::HttpTestServer;
using testing_support::LoggingProxy;
using testing_support::TempDir;

namespace {

// The trailing newline is stripped so that the digest compares equal to the hex digest in the
// server's reply.
std::string Sha256(const std::filesystem::path& path) {
  return testing_support::RunShell("sha256sum '" + path.string() + "' | cut -d' ' -f1 | tr -d '\\n'");
}

// Uploads `fileBytes` as `fileName` with the exam client's fields to the
// server's multipart parser and returns what Python's email parser found.
Json::Value UploadAndParse(const HttpTestServer& server, const TempDir& dir, const std::string& fileName,
                           const std::string& fileBytes,
                           const std::vector<std::pair<std::string, std::string>>& texts) {
  testing_support::WriteBytes(dir / fileName, fileBytes);
  ZFormUploader uploader;
  for (const auto& [name, value] : texts) uploader.AddTextField(Wide(name), Wide(value));
  // Every upload made through this helper also carries this number field, which is why the fields
  // list counts one more than the texts given.
  uploader.AddNumberField(u"refScore", 85.5f);
  EXPECT_EQ(uploader.Post(Wide(server.Url("/multipart")), Wide((dir / fileName).string()), u"", u""),
            ZFormUploader::kPosted);
  Json::Value parsed;
  EXPECT_TRUE(Json::Reader().parse(Narrow(uploader.GetReplyText()), parsed)) << Narrow(uploader.GetReplyText());
  return parsed;
}

// Each test gets its own server and its own temporary folder.
class ZFormUploaderTest : public ::testing::Test {
 protected:
  HttpTestServer server;
  TempDir dir;
};

TEST_F(ZFormUploaderTest, PythonsParserFindsEveryFieldAndTheFileUnchanged) {
  // The length is given explicitly so the text does not end at its first zero byte. It also holds
  // CRLF and a line starting with "--", which must pass through unchanged.
  std::string audio("ID3\x03\x00\x00binary\r\n--not a boundary\xff\xfe", 30);
  Json::Value parsed =
      UploadAndParse(server, dir, "answer 1.mp3", audio, {{"userid", "2024001"}, {"versionId", "中文-v1"}});
  // No parser defects means the whole structure was accepted before any field is checked.
  ASSERT_EQ(parsed["defects"].size(), 0u);
  EXPECT_EQ(parsed["boundary"].asString(), kDefaultFormBoundary);
  const Json::Value& fields = parsed["fields"];
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0]["name"].asString(), "userid");
  EXPECT_EQ(fields[0]["value"].asString(), "2024001");
  EXPECT_EQ(fields[1]["value"].asString(), "中文-v1");
  EXPECT_EQ(fields[2]["name"].asString(), "refScore");
  EXPECT_EQ(fields[2]["value"].asString(), "85.50");
  const Json::Value& file = parsed["files"][0];
  EXPECT_EQ(file["name"].asString(), "voice");
  EXPECT_EQ(file["filename"].asString(), "answer 1.mp3");
  EXPECT_EQ(file["size"].asUInt(), audio.size());
  EXPECT_EQ(file["sha256"].asString(), Sha256(dir / "answer 1.mp3"));

  // The exact bytes: two blanks after a text field's name, one after a number's.
  std::string raw = Base64Decode(parsed["raw"].asString());
  EXPECT_NE(raw.find("Content-Disposition: form-data; name=\"userid\"  \r\n\r\n2024001\r\n"), std::string::npos);
  EXPECT_NE(raw.find("Content-Disposition: form-data; name=\"refScore\" \r\n\r\n85.50\r\n"), std::string::npos);
  EXPECT_NE(raw.find("filename=\"answer 1.mp3\"\r\nContent-Type:multipart/form-data\r\n\r\nID3"), std::string::npos);
  EXPECT_TRUE(raw.ends_with("\r\n--" + std::string(kDefaultFormBoundary) + "--\r\n"));
}

// The server receives the whole body, byte for byte, whichever path carries
// it: WinINet, or WinHTTP after WinINet failed.
TEST_F(ZFormUploaderTest, TheWholeBodyArrivesOnEitherPath) {
  // Each upload carries two text fields and a binary file whose sizes range from one byte to
  // several hundred kilobytes.
  const std::vector<std::pair<std::string, std::string>> texts = {{"userid", "1001"}, {"sessionId", "a1b2"}};
  struct Case {
    const char* name;
    std::function<std::string(size_t)> path;
    int requests;
    const char* lastAgent;
  } const cases[] = {
      {"WinINet", [](size_t) { return std::string("/multipart"); }, 1, "foundation_multipart_test"},
      // A key per upload: its first post fails.
      {"WinHTTP after a failed WinINet post",
       [](size_t size) { return "/fail-once/" + std::to_string(size) + "/multipart"; }, 2, "LumoUpStudent-pc"},
  };
  for (const Case& c : cases) {
    for (size_t size : {1u, 64u, 65u, 70000u, 600000u}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(size) + " bytes");
      // Clearing the log makes RequestCount and LastRequestHeader describe this upload alone.
      server.ClearLog();
      const std::string file = BinaryBytes(size);
      testing_support::WriteBytes(dir / "answer.mp3", file);
      ZFormUploader uploader;
      for (const auto& [name, value] : texts) uploader.AddTextField(Wide(name), Wide(value));
      ASSERT_EQ(uploader.Post(Wide(server.Url(c.path(size))), Wide((dir / "answer.mp3").string()), u"", u""),
                ZFormUploader::kPosted);
      Json::Value parsed;
      ASSERT_TRUE(Json::Reader().parse(Narrow(uploader.GetReplyText()), parsed)) << Narrow(uploader.GetReplyText());
      EXPECT_TRUE(Base64Decode(parsed["raw"].asString()) == ExpectedUploadBody(texts, "answer.mp3", file))
          << "the body differs";
      EXPECT_EQ(server.RequestCount(), c.requests);
      EXPECT_EQ(server.LastRequestHeader("User-Agent"), c.lastAgent);
    }
  }
}

// The content holds a full boundary line with the default boundary, so the uploader must choose
// another one. The field value, the file size and the file digest must still come through intact.
TEST_F(ZFormUploaderTest, ABoundaryFoundInTheContentIsReplaced) {
  std::string collision = std::string("head\r\n--") + kDefaultFormBoundary + "--\r\ntail";
  struct Case {
    std::string name;
    std::string fileBytes;
    std::string value;
  } cases[] = {
      {"in the file", collision, "plain"},
      {"in a value", "plain bytes", collision},
      {"as the file's last bytes", "head" + collision, "plain"},
      // The file is searched a piece at a time: a boundary across the seam
      // of two pieces counts as well.
      {"across the seam of the file's search", std::string((1u << 20) - 20, 'a') + collision, "plain"},
  };
  for (const Case& c : cases) {
    Json::Value parsed = UploadAndParse(server, dir, "a.mp3", c.fileBytes, {{"refAnswer", c.value}});
    EXPECT_NE(parsed["boundary"].asString(), kDefaultFormBoundary) << c.name;
    EXPECT_EQ(parsed["fields"][0]["value"].asString(), c.value) << c.name;
    EXPECT_EQ(parsed["files"][0]["size"].asUInt(), c.fileBytes.size()) << c.name;
    EXPECT_EQ(parsed["files"][0]["sha256"].asString(), Sha256(dir / "a.mp3")) << c.name;
  }
}

// Quotes and CR/LF are removed from names. FormFileName keeps only the part after the last
// separator of either kind, then cleans it the same way. After the upload, the injected text is
// left inside the one field name.
TEST_F(ZFormUploaderTest, NamesCannotBreakTheirHeaders) {
  EXPECT_EQ(SanitizeFormName(u"a\"b\r\nc"), CString(u"abc"));
  EXPECT_EQ(FormFileName(u"C:\\Audio\\sub/rec\"1\r\n.mp3"), CString(u"rec1.mp3"));
  EXPECT_EQ(FormFileName(u"/srv/Audio/rec.mp3"), CString(u"rec.mp3"));

  testing_support::WriteBytes(dir / "x.mp3", "data");
  ZFormUploader uploader;
  uploader.AddTextField(u"evil\"\r\nX-Injected: 1", u"v");
  ASSERT_EQ(uploader.Post(Wide(server.Url("/multipart")), Wide((dir / "x.mp3").string()), u"", u""), 0);
  Json::Value parsed;
  ASSERT_TRUE(Json::Reader().parse(Narrow(uploader.GetReplyText()), parsed));
  EXPECT_EQ(parsed["fields"][0]["name"].asString(), "evilX-Injected: 1");
}

// The cases show the rounding: 0.125 is exactly halfway and gives 0.12, and -1.005f gives -1.00.
TEST_F(ZFormUploaderTest, NumbersUseTwoDecimalsWithAPoint) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {{85.5f, "85.50"}, {0.f, "0.00"}, {-1.005f, "-1.00"}, {100.f, "100.00"}, {0.125f, "0.12"}};
  for (const Case& c : cases) EXPECT_EQ(FormatFormNumber(c.value), c.text) << c.value;
}

// Each refusal returns its own code, leaves the reply empty, and sends nothing, so the server
// counts no requests.
TEST_F(ZFormUploaderTest, RefusedPostsSendNothing) {
  testing_support::WriteBytes(dir / "empty.mp3", "");
  testing_support::WriteBytes(dir / "ok.mp3", "data");
  CString url = Wide(server.Url("/multipart"));
  struct Case {
    std::string name;
    CString url;
    std::string file;
    int code;
  } cases[] = {
      {"no url", u"", "ok.mp3", ZFormUploader::kNoUrl},
      {"missing file", url, "missing.mp3", ZFormUploader::kNoFile},
      {"empty file", url, "empty.mp3", ZFormUploader::kEmptyFile},
  };
  for (const Case& c : cases) {
    ZFormUploader uploader;
    EXPECT_EQ(uploader.Post(c.url, Wide((dir / c.file).string()), u"", u""), c.code) << c.name;
    EXPECT_TRUE(uploader.GetReplyText().IsEmpty()) << c.name;
  }
  EXPECT_EQ(server.RequestCount(), 0);

  ZFormUploader once;
  // An uploader posts once. Its second Post returns kAlreadyPosted without sending, and the count
  // stays at one.
  EXPECT_EQ(once.Post(url, Wide((dir / "ok.mp3").string()), u"", u""), ZFormUploader::kPosted);
  EXPECT_EQ(once.Post(url, Wide((dir / "ok.mp3").string()), u"", u""), ZFormUploader::kAlreadyPosted);
  EXPECT_EQ(server.RequestCount(), 1);
}

TEST_F(ZFormUploaderTest, AProxyHostNeedsSixCharactersAndServesBothPaths) {
  LoggingProxy proxy(server.Port());
  testing_support::WriteBytes(dir / "a.mp3", "data");
  CString port = Wide(std::to_string(proxy.Port()));

  ZFormUploader shortHost;
  ASSERT_EQ(shortHost.Post(Wide(server.Url("/upload")), Wide((dir / "a.mp3").string()), u"127.1", port), 0);
  EXPECT_EQ(shortHost.GetReplyText(), CString(u"ok"));
  Json::Value received;
  Json::Reader().parse(proxy.ReceivedLog(), received);
  EXPECT_EQ(received.size(), 0u);

  // A failing first path falls back to WinHTTP, through the same proxy.
  ZFormUploader longHost;
  // Post returns 0 even though the server answered 500. The status shows up only in the reply
  // text.
  ASSERT_EQ(longHost.Post(Wide(server.Url("/status/500")), Wide((dir / "a.mp3").string()), u"127.0.0.1", port), 0);
  EXPECT_EQ(longHost.GetReplyText(), CString(u"网络异常,请检查网络设置. 500"));
  Json::Reader().parse(proxy.ReceivedLog(), received);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_FALSE(ZFormUploader::IsUsingWinHttp()) << "a quick failure does not switch paths";
}

// The server took an upload whose answer then broke off: the WinHTTP path
// must not post it a second time. An upload that got no answer at all may go
// again over WinHTTP.
TEST_F(ZFormUploaderTest, AnUploadWhoseAnswerBrokeOffIsNotPostedAgain) {
  // When the body was cut off, the partial body becomes the reply and there is exactly one
  // request. When the headers were cut off, the upload goes again, for four requests in all, and
  // the reply is the WinHTTP error text ending in 12030.
  testing_support::WriteBytes(dir / "a.mp3", "data");
  struct Case {
    const char* path;
    const char* reply;
    int requests;
  } const cases[] = {
      {"/cut-body", "0123456789", 1},
      {"/cut-headers", "网络异常,请检查网络设置。12030", 4},
  };
  for (const Case& c : cases) {
    server.ClearLog();
    ZFormUploader uploader;
    ASSERT_EQ(uploader.Post(Wide(server.Url(c.path)), Wide((dir / "a.mp3").string()), u"", u""), 0);
    EXPECT_EQ(Narrow(uploader.GetReplyText()), c.reply) << c.path;
    EXPECT_EQ(server.RequestCount(), c.requests) << c.path;
  }
}

}  // namespace
