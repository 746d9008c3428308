// Page requests to the invigilator machine (type 400) against the
// simulator, and the package download with the real Wget.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <fstream>

#include "client/common/ExitState.h"
#include "client/session/ZUser.h"
#include "client/webpage/FileInUse.h"
#include "client/webpage/WgetLauncher.h"
#include "client/webpage/ZWebPage.h"
#include "foundation/json/Json.h"
#include "foundation/md5/Md5.h"
#include "platform/process/Process.h"
#include "platform/text/TextCodec.h"
#include "tests/client/webpage/PageHostFixture.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::ProcessEventsFor;
using testing_support::ProcessEventsUntil;

CString Wide(const std::string& utf8) { return CString(text::Utf16FromUtf8(utf8)); }
std::string Narrow(const CString& text) { return text::Utf8FromUtf16(text.Str()); }

class ProxyMethodsTest : public PageHostFixture {
 protected:
  static std::filesystem::path PackageFile() { return ExamDataDir() / "exam_1001.zip"; }
  static std::filesystem::path DownloadFile() { return ExamDataDir() / "exam_1001.zip.temp"; }

  // Waits until Wget has finished writing the download file and is gone: a
  // Wget still seen, even one that has closed the file, holds the download
  // as still running, and a request then neither renames nor downloads it.
  static bool WaitForDownload() {
    return ProcessEventsUntil(
        [] {
          return std::filesystem::exists(DownloadFile()) && !IsFileOpenByAnyProcess(Wide(DownloadFile().string())) &&
                 WgetDownloadFor(Wide(DownloadFile().string())) == WgetDownload::None;
        },
        30000);
  }

  static int CountIsDownload(const char* state) {
    int count = 0;
    for (const Json::Value& request : RequestsTo("/proxy/user/update/isDownload")) {
      if (request["query"].asString().find(std::string("isDownload=") + state) != std::string::npos) ++count;
    }
    return count;
  }

  // A simulator fault: the student's works name the sample package with
  // the MD5 `digest`.
  static std::string WorksWithMd5(const std::string& digest) {
    return R"({"path":"/proxy/user/getUserWorks","mode":"raw","body":)" +
           JsonWriteCompact(Json::Value(
               R"({"ret":0,"errcode":0,"msg":"success","data":{"workId":"W1001","examData":{"downLoadUrl":"exam_1001.zip","packageId":"P1001","cId":"LS-0701","versionId":"12","parentVersionId":"10","moduleId":"15","md5":")" +
               digest + R"("}}})")) +
           "}";
  }

  // Downloads and renames the sample package the way two "getexam" requests do.
  static void FetchPackage() {
    SendFromPage(400, R"({"method":"getexam","callBack":"getexamCb"})");
    ASSERT_TRUE(WaitForDownload());
    SendFromPage(400, R"({"method":"getexam","callBack":"getexamCb"})");
    // The package worker answers the requests in turn, the second once it
    // has renamed the finished download.
    const auto answered = [] {
      std::size_t count = 0;
      for (const PageCall& call : Calls()) count += call.function == "getexamCb" ? 1 : 0;
      return count;
    };
    ASSERT_TRUE(ProcessEventsUntil([&] { return answered() >= 2; }, 60000)) << "the package requests were not answered";
    ASSERT_TRUE(std::filesystem::exists(PackageFile())) << "the finished download was not renamed";
  }
};

TEST_F(ProxyMethodsTest, HeartbeatAnswersWithTheResultAndCountsMissingAnswers) {
  const int unansweredBefore = Page().UnansweredHeartbeats();
  SendFromPage(400, R"({"method":"heartbeat","callBack":"hb"})");
  Sim().SetFault(R"({"path":"/proxy/user/status","mode":"close"})");
  SendFromPage(400, R"({"method":"heartbeat","callBack":"hb"})");
  const std::vector<PageCall> calls = Calls(2);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].function, "hb");
  EXPECT_EQ(calls[0].n, 1);
  EXPECT_EQ(calls[0].value.asString(), " success ");
  EXPECT_EQ(calls[1].n, 1);
  EXPECT_EQ(calls[1].value.asString(), " 连接监考机API服务器失败 ");
  EXPECT_EQ(Page().UnansweredHeartbeats(), unansweredBefore + 1);
  EXPECT_TRUE(LogContains("400-CallJSFunc:hb  strParam=success"));
}

TEST_F(ProxyMethodsTest, ExamExitAllowsTheExitAndAnswersWithAnEmptyText) {
  SetExitState(kExitStateNone);
  SendFromPage(400, R"({"method":"examexit","callBack":"cb"})");
  const std::vector<PageCall> calls = Calls(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].n, 0);
  EXPECT_EQ(calls[0].value.asString(), "  ");
  EXPECT_EQ(GetExitState(), kExitStateAllowed);
  EXPECT_TRUE(Page().PageAskedToExit());
  SetExitState(kExitStateNone);
}

TEST_F(ProxyMethodsTest, RequestsWithoutMethodOrCallbackDoNothingAtAll) {
  for (const char* request : {R"({"method":"getexam"})", R"({"callBack":"cb"})",
                              R"({"method":"getexam","callBack":["cb"]})", "[1,2]", "getexam"}) {
    SendFromPage(400, request);
  }
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(RequestsTo("/proxy/user/getUserWorks").empty());
  EXPECT_FALSE(std::filesystem::exists(ExamDataDir()));
}

TEST_F(ProxyMethodsTest, GetExamDownloadsWithWgetRenamesOnTheNextRequestAndReportsOnce) {
  SendFromPage(400, R"({"method":"getexam","callBack":"getexamCb"})");
  const std::vector<PageCall> first = Calls(1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].n, 0);
  ASSERT_TRUE(first[0].value.isObject()) << "the works data goes to the page as an object";
  EXPECT_EQ(first[0].value["examData"]["downLoadUrl"].asString(), "exam_1001.zip");

  ASSERT_TRUE(WaitForDownload());
  const std::vector<Json::Value> downloads = RequestsTo("/proxy/package/downloadFile");
  ASSERT_EQ(downloads.size(), 1u);
  EXPECT_EQ(downloads[0]["query"].asString(), "filename=exam_1001.zip");
  EXPECT_FALSE(std::filesystem::exists(PackageFile()));

  SendFromPage(400, R"({"method":"getexam","callBack":"getexamCb"})");
  ASSERT_EQ(Calls(2).size(), 2u);
  ASSERT_TRUE(std::filesystem::exists(PackageFile()));
  EXPECT_FALSE(std::filesystem::exists(DownloadFile()));
  const std::string md5 = first[0].value["examData"]["md5"].asString();
  EXPECT_EQ(Md5HexOfFile(Wide(PackageFile().string())), md5);

  SendFromPage(400, R"({"method":"getexam","callBack":"getexamCb"})");
  SendFromPage(400, R"({"method":"getexam","callBack":"getexamCb"})");
  EXPECT_EQ(Calls(4).size(), 4u);
  EXPECT_EQ(CountIsDownload("301"), 1);
  EXPECT_EQ(TheUser().GetPackageReadyFlag(), 1);
  EXPECT_EQ(RequestsTo("/proxy/package/downloadFile").size(), 1u);
}

TEST_F(ProxyMethodsTest, ADownloadFileStillBeingWrittenIsNeitherRenamedNorDownloadedAgain) {
  std::filesystem::create_directories(ExamDataDir());
  testing_support::WriteBytes(DownloadFile(), "PK partial");
  // This process plays the Wget that still writes the file.
  const int writer = open(DownloadFile().c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(writer, 0);
  SendFromPage(400, R"({"method":"getexam","callBack":"getexamCb"})");
  ASSERT_EQ(Calls(1).size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(DownloadFile()));
  EXPECT_FALSE(std::filesystem::exists(PackageFile()));
  EXPECT_TRUE(RequestsTo("/proxy/package/downloadFile").empty()) << "no second Wget";
  close(writer);

  SendFromPage(400, R"({"method":"getexam","callBack":"getexamCb"})");
  ASSERT_EQ(Calls(2).size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(PackageFile()));
  EXPECT_FALSE(std::filesystem::exists(DownloadFile()));
}

TEST_F(ProxyMethodsTest, APackageNameWithBlanksReachesWgetAsOneArgument) {
  Page().DownloadPackage(u"http://cdn.example/exams/exam 1001 (a).zip", Wide(ExamDataDir().string()), u"", u"", u"");
  ASSERT_TRUE(ProcessEventsUntil([] { return !RequestsTo("/proxy/package/downloadFile").empty(); }, 30000));
  const std::vector<Json::Value> downloads = RequestsTo("/proxy/package/downloadFile");
  EXPECT_EQ(downloads[0]["query"].asString(), "filename=http%3A%2F%2Fcdn.example%2Fexams%2Fexam%201001%20%28a%29.zip");
  // The simulator has no such package: Wget leaves at most an empty file.
  const std::filesystem::path target = ExamDataDir() / "exam 1001 (a).zip.temp";
  ASSERT_TRUE(ProcessEventsUntil([&] { return !IsFileOpenByAnyProcess(Wide(target.string())); }, 30000));
  EXPECT_FALSE(std::filesystem::exists(ExamDataDir() / "exam 1001 (a).zip"));
}

TEST_F(ProxyMethodsTest, IsResourceWithoutExamDataAnswersNotComplete) {
  Sim().SetFault(
      R"({"path":"/proxy/user/getUserWorks","mode":"raw","body":"{\"ret\":0,\"errcode\":0,\"msg\":\"success\",\"data\":{\"workId\":\"W1\"}}"})");
  SendFromPage(400, R"({"method":"isresource","callBack":"cb"})");
  ASSERT_EQ(Calls(1).size(), 1u);  // answered by the package worker
  Sim().SetFault(R"({"path":"/proxy/user/getUserWorks","mode":"fail"})");
  SendFromPage(400, R"({"method":"isresource","callBack":"cb"})");
  const std::vector<PageCall> calls = Calls(2);
  ASSERT_EQ(calls.size(), 2u);
  for (const PageCall& call : calls) {
    ASSERT_TRUE(call.value.isObject());
    EXPECT_EQ(call.value["isComplete"].asInt(), 0);
    EXPECT_EQ(call.value["moduleId"].asInt(), 15);
    EXPECT_EQ(call.n, 0);
  }
}

TEST_F(ProxyMethodsTest, IsResourceDeletesAPackageWithTheWrongMd5AndUnpacksTheRightOne) {
  std::filesystem::create_directories(ExamDataDir());
  testing_support::WriteBytes(PackageFile(), "not the package");
  SendFromPage(400, R"({"method":"isresource","callBack":"cb"})");
  ASSERT_EQ(Calls(1).size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(PackageFile()));
  EXPECT_TRUE(LogContains("EXE-MD5比较不相符，删除:"));
  EXPECT_EQ(Narrow(TheUser().GetWorkId()), "W1001");

  FetchPackage();
  SendFromPage(400, R"({"method":"isresource","callBack":"cb"})");
  const std::vector<PageCall> calls = Calls(4);
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[0].value["isComplete"].asInt(), 0);
  EXPECT_EQ(calls.back().value["isComplete"].asInt(), 1);
  EXPECT_EQ(calls.back().value["moduleId"].asInt(), 15);
  EXPECT_TRUE(std::filesystem::exists(StudentDataDir() / "exam_1001/main.json"));
  EXPECT_TRUE(std::filesystem::exists(StudentDataDir() / "exam_1001/media/question1.mp3"));
}

// Unpacked content counts only when it came from the accepted archive: an
// edited exam put where the package unpacks, without the archive's digest
// beside it or with another one's, is replaced by the archive's own before
// the pages see it; content with the archive's digest is used as it is.
TEST_F(ProxyMethodsTest, UnpackedContentIsUsedOnlyWhenItCameFromTheAcceptedArchive) {
  FetchPackage();
  const std::string md5 = Md5HexOfFile(Wide(PackageFile().string()));
  const std::filesystem::path resource = StudentDataDir() / "exam_1001/resource/LS-0701_12.json";
  const std::filesystem::path digest = StudentDataDir() / ".exam_1001.md5";
  struct Case {
    const char* what;
    const char* keptDigest;  // null: none
    bool replaced;
  } cases[] = {
      {"no digest beside it", nullptr, true},
      {"another archive's digest", "0123456789abcdef0123456789abcdef", true},
      {"the archive's own digest", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SendFromPage(400, R"({"method":"getcatalogue","callBack":"cb"})");
    ASSERT_TRUE(ProcessEventsUntil([&] { return std::filesystem::exists(digest); }, 15000));
    const std::string original = testing_support::ReadBytes(resource);
    EXPECT_EQ(testing_support::ReadBytes(digest), md5);
    testing_support::WriteBytes(resource, R"({"title":"edited"})");
    std::filesystem::remove(digest);
    if (c.keptDigest != nullptr) testing_support::WriteBytes(digest, *c.keptDigest ? c.keptDigest : md5);
    Page().m_workRecord = WorkRecord();
    SendFromPage(400, R"({"method":"getcatalogue","callBack":"cb"})");
    ASSERT_TRUE(ProcessEventsUntil([] { return !Page().m_workRecord.workDataJson.IsEmpty(); }, 15000));
    EXPECT_EQ(Narrow(Page().m_workRecord.workDataJson).find("edited") == std::string::npos, c.replaced);
    EXPECT_EQ(testing_support::ReadBytes(resource) == original, c.replaced);
    EXPECT_EQ(testing_support::ReadBytes(digest), md5);
    std::filesystem::remove_all(StudentDataDir());
  }
}

// The requests about the package ask the invigilator machine, start Wget,
// digest and unpack hundreds of megabytes: the window handles the page's
// further messages meanwhile, and they answer, in order, when they are done.
TEST_F(ProxyMethodsTest, PackageRequestsAnswerWhenDoneWhileTheWindowGoesOn) {
  Sim().SetFault(R"({"path":"/proxy/user/getUserWorks","mode":"stall","seconds":3,"count":1})");
  SendFromPage(400, R"({"method":"getexam","callBack":"getexamCb"})");
  SendFromPage(400, R"({"method":"isresource","callBack":"cb"})");
  SendFromPage(400, R"({"method":"heartbeat","callBack":"hb"})");
  const std::vector<PageCall> calls = Calls(3);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].function, "hb") << "the heartbeat waited for the package requests";
  EXPECT_EQ(calls[1].function, "getexamCb");
  EXPECT_EQ(calls[1].value["examData"]["downLoadUrl"].asString(), "exam_1001.zip");
  EXPECT_EQ(calls[2].function, "cb");
  EXPECT_EQ(calls[2].n, 0);
  EXPECT_EQ(calls[2].value["isComplete"].asInt(), 0);
  EXPECT_EQ(calls[2].value["moduleId"].asInt(), 15);
  // Nothing of this test's Wget outlives it (the check may have renamed the
  // download already).
  ASSERT_TRUE(ProcessEventsUntil([] { return std::filesystem::exists(PackageFile()); }, 100) || WaitForDownload());
}

TEST_F(ProxyMethodsTest, CatalogueLoadFillsTheWorkRecordAndReadsTheSavedProgress) {
  FetchPackage();
  std::filesystem::create_directories(StudentDataDir());
  testing_support::WriteBytes(StudentDataDir() / "1001-progresscache.js",
                              R"({"startIndex":"3","currentIndex":"4","answerJson":"{\"q1\":\"答案\"}","UUID":"U-9"})");
  const int readyReports = CountIsDownload("301");
  SendFromPage(400, R"({"method":"getcatalogue","callBack":"cb"})");

  const std::vector<PageCall> calls = Calls(3);
  ASSERT_EQ(calls.back().function, "cb");
  EXPECT_EQ(calls.back().n, 0);
  EXPECT_EQ(calls.back().value.asString(), "  ");
  const WorkRecord& record = Page().m_workRecord;
  EXPECT_EQ(Narrow(record.realName), "张小明");
  EXPECT_EQ(Narrow(record.userIdText), "1001");
  EXPECT_EQ(Narrow(record.brandId), "570678343");
  EXPECT_EQ(Narrow(record.workId), "W1001");
  EXPECT_EQ(Narrow(record.classId), "C0703");
  EXPECT_EQ(Narrow(record.packageId), "P1001");
  EXPECT_EQ(Narrow(record.cId), "LS-0701");
  EXPECT_EQ(Narrow(record.versionId), "12");
  EXPECT_EQ(Narrow(record.parentVersionId), "10");
  EXPECT_EQ(Narrow(record.contentId), "CT-0701");
  EXPECT_EQ(Narrow(record.resourceName), "七年级英语听说模拟考试（一）");
  EXPECT_EQ(record.moduleId, 15);
  EXPECT_FLOAT_EQ(record.workScore, 30.0f);
  EXPECT_NE(Narrow(record.packageUrl).find("/proxy/package/downloadFile?filename=exam_1001.zip"), std::string::npos);
  EXPECT_EQ(Narrow(record.workDataDir), "../../Html/student/data/u" + std::to_string(geteuid()) + "/1001/P1001/12/10");
  EXPECT_EQ(Narrow(record.startIndex), "3");
  EXPECT_EQ(Narrow(record.currentIndex), "4");
  EXPECT_EQ(Narrow(record.currentSmallIndex), "");
  EXPECT_EQ(Narrow(record.answerJson), R"({"q1":"答案"})");
  EXPECT_EQ(Narrow(record.UUID), "U-9");
  Json::Value resource;
  EXPECT_TRUE(JsonParse(Narrow(record.workDataJson), resource));
  EXPECT_EQ(CountIsDownload("301"), readyReports + 1);
}

TEST_F(ProxyMethodsTest, CatalogueLoadWithoutAPackageAddressReportsItMissing) {
  Sim().SetFault(
      R"({"path":"/proxy/user/getUserWorks","mode":"raw","body":"{\"ret\":0,\"errcode\":0,\"msg\":\"success\",\"data\":{\"workId\":\"W1\",\"examData\":{\"cId\":\"c\"}}}"})");
  SendFromPage(400, R"({"method":"getcatalogue","callBack":"cb"})");
  EXPECT_EQ(CountIsDownload("302"), 1);
  EXPECT_EQ(Narrow(Page().m_workRecord.cId), "c");
  EXPECT_TRUE(Page().m_workRecord.packageUrl.IsEmpty());
}

// A download that stalls keeps its one Wget: later "getexam" requests find
// it running (an empty download file that nobody may rename) and start no
// second one writing the same file.
// The Wget processes writing the test's download file.
std::vector<pid_t> WgetsWriting(const std::filesystem::path& file) {
  std::vector<pid_t> wgets;
  for (const process::ProcessEntry& entry : process::EnumerateProcesses()) {
    if (entry.exeName != "wget") continue;
    for (const std::string& arg : process::CommandLineOf(entry.pid)) {
      if (arg == file.string()) wgets.push_back(entry.pid);
    }
  }
  return wgets;
}

TEST_F(ProxyMethodsTest, AStalledDownloadIsNotJoinedByASecondWget) {
  struct EndWgets {
    ~EndWgets() {
      for (pid_t pid : WgetsWriting(DownloadFile())) kill(pid, SIGTERM);  // the Wget this test started
      ProcessEventsUntil([] { return WgetDownloadFor(Wide(DownloadFile().string())) == WgetDownload::None; }, 10000);
    }
  } endWgets;
  Sim().SetFault(R"({"path":"/proxy/package/downloadFile","mode":"stall","seconds":60,"count":1})");
  SendFromPage(400, R"({"method":"getexam","callBack":"getexamCb"})");
  ASSERT_TRUE(ProcessEventsUntil([] { return !RequestsTo("/proxy/package/downloadFile").empty(); }, 30000));
  for (int i = 0; i < 3; ++i) SendFromPage(400, R"({"method":"getexam","callBack":"getexamCb"})");
  ASSERT_EQ(Calls(4).size(), 4u);
  ProcessEventsFor(1000);
  EXPECT_EQ(RequestsTo("/proxy/package/downloadFile").size(), 1u);
  EXPECT_EQ(WgetsWriting(DownloadFile()).size(), 1u);
  EXPECT_EQ(WgetDownloadFor(Wide(DownloadFile().string())), WgetDownload::ThisRun);
}

// The invigilator machine's MD5 may be written in capitals; a package whose
// MD5 differs, and one whose entries unpacking would refuse, is deleted
// before anything uses it and reported as not downloaded.
TEST_F(ProxyMethodsTest, APackageIsUsedOnlyWhenItsMd5MatchesInAnyCaseAndItsEntriesAreAcceptable) {
  FetchPackage();
  const std::string md5 = Md5HexOfFile(Wide(PackageFile().string()));
  std::string upper = md5;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Sim().SetFault(WorksWithMd5(" " + upper + " "));
  SendFromPage(400, R"({"method":"isresource","callBack":"cb"})");
  ASSERT_EQ(Calls(3).back().value["isComplete"].asInt(), 1) << "the same digest in capitals";
  EXPECT_TRUE(std::filesystem::exists(PackageFile()));

  // A hostile archive with the right MD5: deleted, reported missing, and
  // neither unpacked nor reported ready.
  std::filesystem::remove_all(ProgramDir() / "Html/student/data");
  testing_support::RunShell("python3 -c \"import zipfile; z = zipfile.ZipFile('" + PackageFile().string() +
                            "', 'w'); z.writestr('exam_1001/main.json', '{}'); z.writestr('../escaped.txt', 'x')\"");
  const std::string hostileMd5 = Md5HexOfFile(Wide(PackageFile().string()));
  Sim().SetFault(WorksWithMd5(hostileMd5));
  TheUser().SetPackageReadyFlag(0);
  const int ready = CountIsDownload("301");
  SendFromPage(400, R"({"method":"getexam","callBack":"getexamCb"})");
  ASSERT_EQ(Calls(4).size(), 4u);
  EXPECT_FALSE(std::filesystem::exists(ExamDataDir() / "exam_1001.zip")) << "the refused package is gone";
  EXPECT_EQ(CountIsDownload("301"), ready);
  EXPECT_GE(CountIsDownload("302"), 1);
  EXPECT_FALSE(std::filesystem::exists(ProgramDir() / "Html/student/escaped.txt"));
  ASSERT_TRUE(WaitForDownload()) << "downloaded again";
}

// A package that cannot be unpacked because one of its folders cannot be
// created: the extraction names the folder in the log, and the page host
// answers the catalogue load with its failure report.
TEST_F(ProxyMethodsTest, APackageFolderThatCannotBeCreatedIsLoggedAndReportedToThePageAsAFailure) {
  std::filesystem::create_directories(ExamDataDir());
  int status = -1;
  testing_support::RunShell(
      "python3 -c 'import sys, zipfile\n"
      "with zipfile.ZipFile(sys.argv[1], \"w\") as z:\n"
      "    z.writestr(\"exam_1001/\", b\"\")\n"
      "    z.writestr(\"exam_1001/media/\", b\"\")\n"
      "    z.writestr(\"exam_1001/main.json\", b\"{}\")\n' '" +
          PackageFile().string() + "'",
      &status);
  ASSERT_EQ(status, 0);
  Sim().SetFault(WorksWithMd5(Md5HexOfFile(Wide(PackageFile().string()))));
  // The package unpacks into a staging folder first (a file in its place
  // stays, being no leftover unpacking).
  const std::filesystem::path blocked = StudentDataDir() / ".unpacking";
  testing_support::WriteBytes(blocked, "a file where the unpacking's folder belongs");

  SendFromPage(400, R"({"method":"getcatalogue","callBack":"cb"})");
  // The page function takes the report's text with a blank on either side.
  bool reported = false;
  for (const PageCall& call : Calls(2)) {
    reported = reported || (call.function == "cb" && call.n == 0 && call.value.asString() == " 失败啦 ");
  }
  EXPECT_TRUE(reported) << "the page hears of the failure";
  EXPECT_TRUE(LogContains("创建文件夹:" + (blocked / "exam_1001").string() + " 失败"));
  EXPECT_FALSE(std::filesystem::exists(StudentDataDir() / "exam_1001/main.json")) << "the unpacking stopped";
  EXPECT_EQ(CountIsDownload("301"), 0) << "nothing is reported ready";
}

}  // namespace
