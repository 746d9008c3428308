/*
 * Tests CRangeDownloader against an UpdateServer serving a 250000-byte payload, with faults
 * scripted on /f.bin. The tests cover progress block by block through ZDownLoadNotify, resuming
 * with a Range request after a cut, the checks on each ranged reply, and limits from a listed or
 * announced size. They also cover the HTTPS certificate check and how the target path is handled.
 * RecordingNotify keeps each callback, and FailingSecondBlock makes one block's write fail. Each
 * downloader object serves a single Download, and ids rise from object to object.
 */
#include "updater/download/CRangeDownloader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include "platform/text/TextCodec.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/PathText.h"
#include "tests/support/TempDir.h"
#include "tests/updater/UpdateServer.h"

namespace {

using testing_support::PathText;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::UpdateServer;
using testing_support::WriteBytes;

// Keeps each callback's arguments in call order so that the tests can compare whole sequences.
struct RecordingNotify : ZDownLoadNotify {
  void OnDownloadProgress(INT64 id, int done, int total) override { progress.push_back({id, done, total}); }
  void OnDownloadFinished(INT64 id) override { finished.push_back(id); }
  void OnDownloadFailed(INT64 id) override { failed.push_back(id); }
  struct Progress {
    INT64 id;
    int done;
    int total;
  };
  std::vector<Progress> progress;
  std::vector<INT64> finished;
  std::vector<INT64> failed;
};

std::string Payload(std::size_t size) {
  std::string bytes(size, '\0');
  // Byte i is (i*7) mod 251, which repeats only every 251 bytes. Since 102400 is not a multiple of
  // 251, a block written at the wrong offset differs from the payload. For example, byte 40 is 280
  // mod 251 = 29.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7) % 251);
  return bytes;
}

class CRangeDownloaderTest : public testing::Test {
 protected:
  // dir and payload are declared before server, so both exist when the initialiser list starts the
  // server and the body writes the file it serves.
  CRangeDownloaderTest() : server((dir / "www").string()) { WriteBytes(dir / "www" / "f.bin", payload); }
  CString Url(const std::string& path) const { return text::CStringFromUtf8(server.Url(path)); }

  TempDir dir;
  std::string payload = Payload(250000);
  UpdateServer server;
  RecordingNotify notify;
};

TEST_F(CRangeDownloaderTest, DownloadsInBlocksWithProgress) {
  CRangeDownloader downloader;
  downloader.SetNotify(&notify);
  CString target = PathText(dir / "out" / "deep" / "f.bin");
  // The query "abc" must reach the server, and the missing folders out/deep are created.
  ASSERT_EQ(downloader.Download(Url("/f.bin?abc"), target), CRangeDownloader::kComplete);
  EXPECT_EQ(ReadBytes(dir / "out" / "deep" / "f.bin"), payload);
  // 250000 bytes in blocks of 102400 give reports at 102400, 204800 and 250000.
  ASSERT_EQ(notify.progress.size(), 3u);  // 102400-byte blocks
  EXPECT_EQ(notify.progress[0].done, 102400);
  EXPECT_EQ(notify.progress[2].done, 250000);
  EXPECT_EQ(notify.progress[2].total, 250000);
  EXPECT_EQ(notify.finished, std::vector<INT64>{downloader.GetId()});
  EXPECT_TRUE(notify.failed.empty());
  std::string log = server.Log();
  // A HEAD request comes first, then a GET with the open-ended range starting at byte 0.
  EXPECT_NE(log.find("\"method\": \"HEAD\""), std::string::npos);
  EXPECT_NE(log.find("\"range\": \"bytes=0-\""), std::string::npos);
  EXPECT_NE(log.find("\"query\": \"abc\""), std::string::npos);
}

TEST_F(CRangeDownloaderTest, OneObjectServesOneDownload) {
  CRangeDownloader downloader;
  ASSERT_EQ(downloader.Download(Url("/f.bin"), PathText(dir / "a.bin")), CRangeDownloader::kComplete);
  // The second Download on the same object is refused before any file is created.
  EXPECT_EQ(downloader.Download(Url("/f.bin"), PathText(dir / "b.bin")), CRangeDownloader::kAlreadyUsed);
  EXPECT_FALSE(std::filesystem::exists(dir / "b.bin"));
  EXPECT_EQ(ReadBytes(dir / "a.bin"), payload);
  CRangeDownloader next;
  EXPECT_GT(next.GetId(), downloader.GetId());
}

TEST_F(CRangeDownloaderTest, ExistingFileIsReplaced) {
  // The old file is longer than the payload, so a pass shows the file was truncated rather than
  // overwritten in place.
  WriteBytes(dir / "a.bin", std::string(400000, 'o'));
  CRangeDownloader downloader;
  ASSERT_EQ(downloader.Download(Url("/f.bin"), PathText(dir / "a.bin")), CRangeDownloader::kComplete);
  EXPECT_EQ(ReadBytes(dir / "a.bin"), payload);
}

struct FailureCase {
  const char* name;
  const char* fault;  // scripted for every request of /f.bin
  std::size_t bytesInFile;
};

TEST_F(CRangeDownloaderTest, IncompleteDownloadsFail) {
  // With every reply cut after 1000 bytes, the file ends at 3000, so three attempts are made in
  // all. Without a length the whole body arrives yet the result is still incomplete. A 500 status
  // writes none of its body.
  const FailureCase cases[] = {
      {"no size announced", "nolength", 250000},
      // Each attempt resumes where the file ends, and is cut again.
      {"connection cut every time", "cut:1000", 3000},
      {"error status with a body", "status:500", 0},
  };
  for (const FailureCase& c : cases) {
    server.Clear();
    server.Fault("/f.bin", c.fault, -1);
    RecordingNotify caseNotify;
    CRangeDownloader downloader;
    downloader.SetNotify(&caseNotify);
    CString target = PathText(dir / "fail.bin");
    EXPECT_EQ(downloader.Download(Url("/f.bin"), target), CRangeDownloader::kIncomplete) << c.name;
    // The file exists in every case, even when nothing was written to it, so only its size is
    // compared.
    EXPECT_EQ(ReadBytes(dir / "fail.bin").size(), c.bytesInFile) << c.name;
    EXPECT_EQ(caseNotify.failed.size(), 1u) << c.name;
    EXPECT_TRUE(caseNotify.finished.empty()) << c.name;
  }
}

// A reply longer than the file may be - one that for the client never ends
// (64 MiB without a length), or a file larger than the documents list - ends
// the download without the file ever holding more than its size.
TEST_F(CRangeDownloaderTest, NoFileGrowsBeyondItsListedOrAnnouncedSize) {
  // 64 << 20 is 67108864 bytes, far beyond the 250000-byte file.
  constexpr int kFlood = 64 << 20;
  const std::string flood = "flood:" + std::to_string(kFlood);
  struct Case {
    const char* name;
    std::string fault;  // "" for none
    INT64 listed;       // -1: no listed size
    int result;
    std::size_t largest;  // the most the file may hold afterwards
  };
  const Case cases[] = {
      {"never-ending reply, size announced", flood, -1, CRangeDownloader::kLargerThanListed, 250000},
      {"never-ending reply, 10 bytes listed", flood, 10, CRangeDownloader::kLargerThanListed, 10},
      {"never-ending reply, 0 bytes listed", flood, 0, CRangeDownloader::kLargerThanListed, 0},
      {"the file is larger than listed", "", 1000, CRangeDownloader::kLargerThanListed, 1000},
      {"the file is smaller than listed", "", 300000, CRangeDownloader::kIncomplete, 250000},
      {"the file is as listed", "", 250000, CRangeDownloader::kComplete, 250000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Clear();
    if (!c.fault.empty()) server.Fault("/f.bin", c.fault, -1);
    CRangeDownloader downloader;
    // A listed size of 0 is still set, and it limits the file to nothing rather than meaning no
    // limit.
    if (c.listed >= 0) downloader.SetListedSize(c.listed);
    EXPECT_EQ(downloader.Download(Url("/f.bin"), PathText(dir / "bounded.bin")), c.result);
    // The file may end short of the bound but never past it; the downloader's position is bounded
    // the same way.
    EXPECT_LE(std::filesystem::file_size(dir / "bounded.bin"), c.largest);
    EXPECT_LE(downloader.GetPosition(), static_cast<INT64>(c.largest));
    // A reply that ran over is not asked for again.
    const std::string log = server.Log();
    std::size_t gets = 0;
    // Exactly one GET in the log means no resume was tried after the reply ran over.
    for (std::size_t at = log.find("\"GET\""); at != std::string::npos; at = log.find("\"GET\"", at + 1)) ++gets;
    EXPECT_EQ(gets, 1u) << log;
  }
}

// Over HTTPS the server's certificate is checked: one that is not signed by
// an authority the system trusts gives nothing.
TEST_F(CRangeDownloaderTest, AnHttpsServerWhoseCertificateCannotBeCheckedGivesNothing) {
  // The certificate and key are written into dir as cert.pem and key.pem, signed by no authority
  // the system trusts.
  testing_support::MakeSelfSignedCertificate(dir.Path().string());
  testing_support::HttpTestServer secure((dir / "cert.pem").string(), (dir / "key.pem").string());
  CRangeDownloader downloader;
  EXPECT_EQ(downloader.Download(text::CStringFromUtf8(secure.Url("/bytes/10")), PathText(dir / "s.bin")),
            CRangeDownloader::kIncomplete);
  // The target is created but stays empty when the certificate check fails.
  EXPECT_EQ(ReadBytes(dir / "s.bin"), "");
  EXPECT_TRUE(downloader.ArrivedSecured()) << "an https address is fetched over HTTPS only";
  CRangeDownloader plain;
  EXPECT_EQ(plain.Download(Url("/f.bin"), PathText(dir / "p.bin")), CRangeDownloader::kComplete);
  // ArrivedSecured is false for the http address, so it follows the scheme actually used.
  EXPECT_FALSE(plain.ArrivedSecured());
}

TEST_F(CRangeDownloaderTest, ABrokenConnectionIsResumedWithARangeFromTheFilesEnd) {
  // Only the first reply is cut, at 150000 bytes, so the second request asks for the range from
  // there to the end.
  server.Fault("/f.bin", "cut:150000", 1);
  RecordingNotify caseNotify;
  CRangeDownloader downloader;
  downloader.SetNotify(&caseNotify);
  ASSERT_EQ(downloader.Download(Url("/f.bin"), PathText(dir / "resumed.bin")), CRangeDownloader::kComplete);
  EXPECT_EQ(ReadBytes(dir / "resumed.bin"), payload);
  std::string log = server.Log();
  EXPECT_NE(log.find("\"range\": \"bytes=0-\""), std::string::npos);
  EXPECT_NE(log.find("\"range\": \"bytes=150000-\""), std::string::npos);
  // Progress came block by block as the bytes arrived, not at the end.
  ASSERT_GE(caseNotify.progress.size(), 3u);
  EXPECT_EQ(caseNotify.progress[0].done, 102400);
  EXPECT_EQ(caseNotify.progress.back().done, 250000);
  EXPECT_EQ(caseNotify.finished.size(), 1u);
}

struct ReplyCase {
  const char* name;
  const char* fault;  // for the GET after a first cut at 100000 bytes
  int result;
  std::size_t bytesInFile;
};

// After a cut, the reply to the range request decides what is written.
TEST_F(CRangeDownloaderTest, EveryRangedReplyIsCheckedBeforeItIsWritten) {
  // The first reply is cut at 100000 bytes in every case. A 200 reply with the whole file is
  // accepted and still yields the payload. An error status, a 404 or a range other than the one
  // asked for leaves the file at the 100000 bytes it held.
  const ReplyCase cases[] = {
      {"the range as asked", nullptr, CRangeDownloader::kComplete, 250000},
      {"the whole file again", "ignorerange", CRangeDownloader::kComplete, 250000},
      {"an error status with a body", "status:503", CRangeDownloader::kIncomplete, 100000},
      {"not found", "status:404", CRangeDownloader::kIncomplete, 100000},
      {"another range than the one asked", "badrange", CRangeDownloader::kIncomplete, 100000},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    server.Clear();
    server.Fault("/f.bin", "cut:100000", 1);
    // The cut is scripted first, for one request, so the requests after it meet c.fault, which
    // applies to all of them.
    if (c.fault) server.Fault("/f.bin", c.fault, -1);
    CRangeDownloader downloader;
    EXPECT_EQ(downloader.Download(Url("/f.bin"), PathText(dir / "c.bin")), c.result);
    std::string bytes = ReadBytes(dir / "c.bin");
    EXPECT_EQ(bytes.size(), c.bytesInFile);
    EXPECT_TRUE(bytes == payload.substr(0, bytes.size()));  // binary: no printing
  }
}

// A zero-byte file counts as complete, and the target is created empty.
TEST_F(CRangeDownloaderTest, AnEmptyFileIsComplete) {
  WriteBytes(dir / "www" / "empty", "");
  CRangeDownloader downloader;
  EXPECT_EQ(downloader.Download(Url("/empty"), PathText(dir / "e")), CRangeDownloader::kComplete);
  EXPECT_EQ(ReadBytes(dir / "e"), "");
}

// A symlink at the target is not written through: victim keeps "keep", and t.bin becomes a regular
// file holding the payload.
TEST_F(CRangeDownloaderTest, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
  WriteBytes(dir / "victim", "keep");
  std::filesystem::create_symlink(dir / "victim", dir / "t.bin");
  CRangeDownloader downloader;
  ASSERT_EQ(downloader.Download(Url("/f.bin"), PathText(dir / "t.bin")), CRangeDownloader::kComplete);
  EXPECT_EQ(ReadBytes(dir / "victim"), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "t.bin"));
  EXPECT_EQ(ReadBytes(dir / "t.bin"), payload);
}

TEST_F(CRangeDownloaderTest, BodyOfTheWrongLengthIsNotComplete) {
  // With this fault the announced total stays 250000 but only 10 bytes are counted, so the lengths
  // disagree and the result is incomplete.
  server.Fault("/f.bin", "garbage:10", -1);
  CRangeDownloader downloader;
  EXPECT_EQ(downloader.Download(Url("/f.bin"), PathText(dir / "g.bin")), CRangeDownloader::kIncomplete);
  EXPECT_EQ(downloader.GetTotalSize(), 250000);
  EXPECT_EQ(downloader.GetPosition(), 10);
}

TEST_F(CRangeDownloaderTest, UnreachableHostLeavesAnEmptyFile) {
  CRangeDownloader downloader;
  // The connection to this port fails, yet the target is still created, empty.
  std::string url = "http://127.0.0.1:" + std::to_string(testing_support::UnusedLocalPort()) + "/f.bin";
  EXPECT_EQ(downloader.Download(text::CStringFromUtf8(url), PathText(dir / "u.bin")), CRangeDownloader::kIncomplete);
  EXPECT_TRUE(std::filesystem::exists(dir / "u.bin"));
  EXPECT_EQ(ReadBytes(dir / "u.bin"), "");
}

TEST_F(CRangeDownloaderTest, PathProblemsAreReportedBeforeAnythingIsSent) {
  CRangeDownloader noName;
  // A path ending in a slash has no file name, and a path through the regular file "plain" has no
  // folder that can be made. Backslashes are taken as separators, so \win\f.bin lands at
  // win/f.bin.
  EXPECT_EQ(noName.Download(Url("/f.bin"), PathText(dir.Path()) + u"/"), CRangeDownloader::kNoFileName);
  WriteBytes(dir / "plain", "x");
  CRangeDownloader noFolder;
  EXPECT_EQ(noFolder.Download(Url("/f.bin"), PathText(dir / "plain" / "sub" / "f.bin")), CRangeDownloader::kNoFolder);
  CRangeDownloader backslashes;
  EXPECT_EQ(backslashes.Download(Url("/f.bin"), PathText(dir.Path()) + u"\\win\\f.bin"), CRangeDownloader::kComplete);
  EXPECT_EQ(ReadBytes(dir / "win" / "f.bin"), payload);
}

}  // namespace

namespace {

// Makes the write of the second block fail, once: after the first block the
// file may grow by only 500 more bytes, and the server holds back the next
// request of the file (the attempt after the failed write); once that
// request has come (or the download has ended without it), the limit is
// lifted and the request let go.
class FailingSecondBlock : public ZDownLoadNotify {
 public:
  // Saves the current RLIMIT_FSIZE so it can be restored, and ignores SIGXFSZ. Going over the
  // limit then makes the write fail with an error instead of killing the test process.
  explicit FailingSecondBlock(const UpdateServer& server) : m_server(server) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    m_oldHandler = signal(SIGXFSZ, SIG_IGN);
  }
  // The lifter thread is joined before the limit and the handler are restored, so it never uses
  // members that are gone.
  ~FailingSecondBlock() override {
    if (m_lifter.joinable()) m_lifter.join();
    setrlimit(RLIMIT_FSIZE, &m_saved);
    signal(SIGXFSZ, m_oldHandler);
  }
  // Arms only on the first progress report, which comes after the first 102400-byte block. The
  // hold is scripted before the limit drops to done + 500 = 102900 bytes, so the second block
  // starts but cannot finish.
  void OnDownloadProgress(INT64, int done, int) override {
    if (m_armed) return;
    m_armed = true;
    m_server.Fault("/f.bin", "hold:next-attempt", 1);
    rlimit limited = m_saved;
    limited.rlim_cur = static_cast<rlim_t>(done) + 500;
    setrlimit(RLIMIT_FSIZE, &limited);
    // The thread waits for the log to show a second GET of the file, which is the held attempt
    // after the failed write, or for the download to end. It restores the limit before releasing
    // the hold, so the resumed write is not cut again.
    m_lifter = std::thread([this] {
      // The deadline only guards against a test that hangs.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      // m_ended is atomic because the download's callbacks set it while this thread reads it.
      while (!m_ended && GetsOfTheFile() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      setrlimit(RLIMIT_FSIZE, &m_saved);
      m_server.Release("next-attempt");
    });
  }
  void OnDownloadFinished(INT64) override { m_ended = true; }
  void OnDownloadFailed(INT64) override { m_ended = true; }

 private:
  // Counts GETs of /f.bin by matching the method and the path as the log prints them side by side,
  // stepping past each match.
  int GetsOfTheFile() const {
    const std::string log = m_server.Log();
    const std::string get = "\"method\": \"GET\", \"path\": \"/f.bin\"";
    int count = 0;
    for (std::size_t at = log.find(get); at != std::string::npos; at = log.find(get, at + get.size())) ++count;
    return count;
  }

  const UpdateServer& m_server;
  rlimit m_saved{};
  sighandler_t m_oldHandler = SIG_DFL;
  bool m_armed = false;
  std::atomic<bool> m_ended{false};
  std::thread m_lifter;
};

TEST_F(CRangeDownloaderTest, WriteFailureResumesAtTheLastWholeBlock) {
  FailingSecondBlock failing(server);
  CRangeDownloader downloader;
  downloader.SetNotify(&failing);
  ASSERT_EQ(downloader.Download(Url("/f.bin"), PathText(dir / "r.bin")), CRangeDownloader::kComplete);
  EXPECT_EQ(ReadBytes(dir / "r.bin"), payload);  // the partly written block did not stay
  // The resume asks from 102400, the end of the last whole block, which shows the partly written
  // second block was dropped.
  EXPECT_NE(server.Log().find("\"range\": \"bytes=102400-\""), std::string::npos);
}

}  // namespace
