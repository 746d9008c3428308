// The update engine against the update server peer: agent lookup, version
// decision, the four update paths and the posted messages.

#include "updater/engine/ZUpdateObj.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "foundation/md5/Md5.h"
#include "platform/text/TextCodec.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/PathText.h"
#include "tests/support/TempDir.h"
#include "tests/updater/CStringPrinter.h"
#include "tests/updater/UpdateServer.h"
#include "tests/updater/UpdateSiteFixture.h"
#include "updater/agent/ProtConfig.h"
#include "setup_common/config/CSetupProjectController.h"
#include "updater/engine/UpdateMessages.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PathText;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::UpdateServer;
using testing_support::WriteBytes;

// Hex MD5 of a byte string, used for the digests in the file list and in the description.
std::string Md5(const std::string& bytes) { return Md5HexOfBuffer(bytes.data(), static_cast<int>(bytes.size())); }

// The engine with the end of the process and program starts recorded.
class TestEngine : public ZUpdateObj {
 public:
  // The worker ends before endedWith, which it writes, goes.
  ~TestEngine() override { StopWorker(); }
  // Exit codes the engine asked for, in order. Empty means it never tried to end the process.
  std::vector<int> endedWith;

 protected:
  // Records the request instead of ending the test process, so the forced paths can be checked
  // after the call.
  void EndProcess(int exitCode) override { endedWith.push_back(exitCode); }
};

// One posted window message with its parameters.
struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The update window: keeps the engine's messages.
struct UpdateWindow {
  // Registers a Qt widget as a window whose procedure records only the progress and done messages.
  // Every message then still goes on to DefWindowProc.
  UpdateWindow() {
    widget = new QWidget();
    hwnd = RegisterWindow(widget, [this](HWND h, UINT message, WPARAM w, LPARAM l) -> LRESULT {
      if (message == WM_UPDATE_PROGRESS || message == WM_UPDATE_DONE) messages.push_back({message, w, l});
      return DefWindowProc(h, message, w, l);
    });
  }
  // The window may already be gone, so it is destroyed only while it is still valid.
  ~UpdateWindow() {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
  bool Done() const {
    for (const Message& m : messages) {
      if (m.message == WM_UPDATE_DONE) return true;
    }
    return false;
  }
  // Progress messages in arrival order. The tests read wParam as the amount done and lParam as the
  // total, counted in files for the file paths and in bytes for a package.
  std::vector<Message> Progress() const {
    std::vector<Message> progress;
    for (const Message& m : messages) {
      if (m.message == WM_UPDATE_PROGRESS) progress.push_back(m);
    }
    return progress;
  }
  QWidget* widget = nullptr;
  HWND hwnd = nullptr;
  std::vector<Message> messages;
};

// Each DownUrl in the list begins with this prefix. The optional file test checks that the test
// server logged these downloads under /update/.
const std::string kPrefix = LUMOVA_UPDATE_SERVER_PREFIX;

class ZUpdateObjTest : public testing_support::UpdateSiteFixture {
 protected:
  // b.txt is already current, h.txt lies in the root's Html folder, and a.txt holds "old a" from
  // the base fixture, as the failure tests read it.
  void SetUp() override {
    UpdateSiteFixture::SetUp();
    WriteBytes(install / "sub" / "b.txt", "same b");
    WriteBytes(install / "Html" / "h.txt", "h");

    WriteServedFile("files/a.txt", "new a");
    WriteServedFile("files/c.txt", "new c");
    WriteServedFile("files/h.txt", "h");
    WriteServedFile("files/b.txt", "same b");
    // a.txt, new\\c.txt and Html\\h.txt are fetched, the last because the scan skips the root's
    // Html. b.txt already matches, and the last two paths leave the lumo folder and are refused.
    // That gives the three progress steps the tests expect.
    WriteFileList({{"lumo\\a.txt", "files/a.txt", Md5("new a")},
                   {"lumo\\sub\\b.txt", "files/b.txt", Md5("same b")},
                   {"lumo\\new\\c.txt", "files/c.txt", Md5("new c")},
                   {"lumo\\Html\\h.txt", "files/h.txt", Md5("h")},
                   {"lumo\\..\\evil.txt", "files/c.txt", Md5("new c")},
                   {"other\\x.txt", "files/c.txt", Md5("new c")}});
    // The package is a shell script that writes "started" beside itself, and the package tests
    // wait for that mark.
    WriteBytes(dir / "www" / "pkg" / "setup.sh", package);

    // The installation folder reaches the engine only through AppPath= on this command line.
    engine.SetCommandLine(u"/tmp/student/Update AppPath=" + PathText(install));
  }

  struct Listed {
    std::string path;
    std::string served;
    std::string md5;
  };

  void WriteServedFile(const std::string& name, const std::string& bytes) {
    WriteBytes(dir / "www" / "update" / name, bytes);
  }

  // The list names each file with the size of what is served for it.
  void WriteFileList(const std::vector<Listed>& files) {
    std::string xml = "<FileList>\r\n";
    for (const Listed& f : files) {
      const fs::path served = dir / "www" / "update" / f.served;
      // A missing served file is listed with size 0.
      const std::size_t size = fs::exists(served) ? fs::file_size(served) : 0;
      // Lines end in CRLF, and each DownUrl is kPrefix plus "/" plus the served name, for example
      // kPrefix/files/a.txt.
      xml += "<File FullPathName=\"" + f.path + "\" MD5=\"" + f.md5 + "\" DownUrl=\"" + kPrefix + "/" + f.served +
             "\" Size=\"" + std::to_string(size) + "\"/>\r\n";
    }
    WriteBytes(dir / "www" / "list.xml", xml + "</FileList>\r\n");
  }

  // The description names the package with its size and digest unless told
  // otherwise ("" for no digest).
  void WriteDescription(const std::string& lowest, const std::string& type, int size = -1,
                        std::optional<std::string> md5 = std::nullopt) {
    // With the defaults the package is described correctly. The rejection test passes size 0 or
    // 12345, or another digest, to break one field.
    if (size < 0) size = static_cast<int>(package.size());
    const std::string digest = md5.value_or(Md5(package));
    WriteBytes(dir / "www" / "update.xml",
               "<Update><Header Version=\"1.3.56.0\" LowestVersion=\"" + lowest + "\" UpdateType=\"" + type +
                   "\"/><SetupPackURL URL=\"" + server.Url("/pkg/setup.sh") + "\" Size=\"" + std::to_string(size) +
                   (digest.empty() ? std::string() : "\" MD5=\"" + digest) +
                   "\"/><UpdateDescribeList><Describe Value=\"x\"/></UpdateDescribeList></Update>");
  }

  // Runs one update request and waits for its done message (or, for the
  // forced file-by-file path, for the process end).
  void RunUpdate() {
    // The engine posts messages to the window, so events are pumped until a done message or a
    // recorded process end arrives, for at most 60000 ms.
    engine.Start(window.hwnd);
    ASSERT_TRUE(
        testing_support::ProcessEventsUntil([this] { return window.Done() || !engine.endedWith.empty(); }, 60000));
    // Pumps a further 100 ms so messages posted right after that point are also recorded before
    // the checks.
    testing_support::ProcessEventsFor(100);
  }

  // The folder that must not keep DownFileList and that holds the package's Down folder.
  fs::path WorkFolder() const { return dir / "tmp" / "student"; }

  std::string package = "#!/bin/sh\necho started > \"$(dirname \"$0\")/started\"\n";
  UpdateWindow window;
  TestEngine engine;
};

TEST_F(ZUpdateObjTest, UpdateKindFromTheInstalledVersion) {
  WriteDescription("1.3.50.0", "3");
  UpdateInfo info;
  CString current;
  EXPECT_EQ(engine.GetUpdateKind(info, current), kOptionalUpdate);
  EXPECT_EQ(current, u"1.03.055.00");
  WriteDescription("1.4.0.0", "3");
  UpdateInfo forced;
  EXPECT_EQ(engine.GetUpdateKind(forced, current), kForcedUpdate);
  fs::remove(install / "Lumova");
  UpdateInfo missing;
  EXPECT_EQ(engine.GetUpdateKind(missing, current), kNoUpdate);
  EXPECT_EQ(current, u"");
}

// AppPath= takes the rest of the line, spaces included. Without the key the path falls back to a
// value that is neither empty nor the updater's own folder.
TEST_F(ZUpdateObjTest, InstallationFolderFromTheCommandLine) {
  TestEngine fromCommandLine;
  fromCommandLine.SetCommandLine(u"/tmp/student/Update AppPath=/opt/my lumo");
  EXPECT_EQ(fromCommandLine.GetAppPath(), u"/opt/my lumo");
  EXPECT_EQ(fromCommandLine.GetAppExePath(), u"/opt/my lumo/Lumova");
  TestEngine withoutKey;
  withoutKey.SetCommandLine(u"/somewhere/Update Cmd_StartForceUpdata");
  EXPECT_FALSE(withoutKey.GetAppPath().IsEmpty());
  EXPECT_NE(withoutKey.GetAppPath(), u"/somewhere");  // the updater's own folder
}

// Nothing staged or half done stays in the installation.
void ExpectNothingStaged(const fs::path& install) {
  // The .update-pending journal and any name ending in "temp" mark staging, and all of it must be
  // gone after a run.
  EXPECT_FALSE(fs::exists(install / ".update-pending"));
  for (const auto& entry : fs::recursive_directory_iterator(install)) {
    EXPECT_FALSE(entry.path().filename().string().ends_with("temp")) << entry.path();
  }
}

// Three fetched files give the progress steps 1/3, 2/3 and 3/3, then a done message with
// kOptionalUpdate and lParam 1. b.txt keeps its write time, so a matching file is not rewritten.
TEST_F(ZUpdateObjTest, OptionalFileUpdatePutsTheChangedFilesInPlaceWithoutRestartingTheClient) {
  WriteDescription("1.3.50.0", "3");
  const auto unchangedSince = fs::last_write_time(install / "sub" / "b.txt");
  RunUpdate();
  EXPECT_EQ(ReadBytes(install / "a.txt"), "new a");
  EXPECT_EQ(ReadBytes(install / "new" / "c.txt"), "new c");
  EXPECT_EQ(ReadBytes(install / "Html" / "h.txt"), "h");  // the skipped folder is never found locally
  EXPECT_EQ(fs::last_write_time(install / "sub" / "b.txt"), unchangedSince);
  EXPECT_FALSE(fs::exists(dir / "opt" / "evil.txt"));
  EXPECT_FALSE(fs::exists(install / "other"));
  ExpectNothingStaged(install);
  EXPECT_TRUE(engine.endedWith.empty());
  // The downloaded list does not remain in the work folder after the run.
  EXPECT_FALSE(fs::exists(WorkFolder() / "DownFileList"));

  auto progress = window.Progress();
  ASSERT_EQ(progress.size(), 3u);
  for (std::size_t i = 0; i < progress.size(); ++i) {
    EXPECT_EQ(progress[i].wParam, static_cast<WPARAM>(i + 1));
    EXPECT_EQ(progress[i].lParam, 3);
  }
  EXPECT_EQ(window.messages.back().message, WM_UPDATE_DONE);
  EXPECT_EQ(window.messages.back().wParam, static_cast<WPARAM>(kOptionalUpdate));
  EXPECT_EQ(window.messages.back().lParam, 1);
  // The mirror replaced the default server, and the digest was appended.
  EXPECT_NE(server.Log().find("\"path\": \"/update/files/a.txt\", \"query\": \"" + Md5("new a") + "\""),
            std::string::npos);
}

// a.txt first gets the owner execute bit, so the test can check that a replaced file keeps it. The
// engine asks to end with code 0, posts no done message, and starts the client again.
TEST_F(ZUpdateObjTest, ForcedFileUpdateReplacesInPlaceAndEndsTheProcess) {
  WriteDescription("1.4.0.0", "3");
  fs::permissions(install / "a.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
  RunUpdate();
  EXPECT_EQ(engine.endedWith, std::vector<int>{0});
  EXPECT_FALSE(window.Done());
  // The client was started again.
  EXPECT_TRUE(testing_support::ProcessEventsUntil([&] { return fs::exists(install / "started"); }, 10000));
  EXPECT_EQ(ReadBytes(install / "a.txt"), "new a");
  EXPECT_TRUE((fs::status(install / "a.txt").permissions() & fs::perms::owner_exec) != fs::perms::none);
  EXPECT_EQ(ReadBytes(install / "new" / "c.txt"), "new c");
  EXPECT_FALSE(fs::exists(install / "a.txttemp"));
  EXPECT_FALSE(fs::exists(dir / "opt" / "evil.txt"));
  ASSERT_EQ(window.Progress().size(), 3u);
  EXPECT_EQ(window.Progress().back().wParam, 3u) << "the last file brings 100 %";
}

// Only a.txt is served with content that does not match its digest, yet new/c.txt is not installed
// either. All three progress steps are still posted before the old client starts again.
TEST_F(ZUpdateObjTest, OneFileThatFailsLeavesTheWholeInstallationAsItWas) {
  WriteDescription("1.4.0.0", "3");
  WriteServedFile("files/a.txt", "tampered");
  RunUpdate();
  EXPECT_EQ(engine.endedWith, std::vector<int>{0});
  EXPECT_EQ(ReadBytes(install / "a.txt"), "old a");
  // Nothing of the update is used, and nothing staged stays behind.
  EXPECT_FALSE(fs::exists(install / "new" / "c.txt"));
  for (const auto& entry : fs::recursive_directory_iterator(install)) {
    EXPECT_FALSE(entry.path().filename().string().ends_with("temp")) << entry.path();
  }
  EXPECT_FALSE(fs::exists(install / ".update-pending"));
  EXPECT_EQ(window.Progress().size(), 3u);  // progress also after the failure
  // The client (still the old one) was started again.
  EXPECT_TRUE(testing_support::ProcessEventsUntil([&] { return fs::exists(install / "started"); }, 10000));
}

// The binary tool and the #! script come out as 0755, data.txt, whose # is not #!, as 0644, and
// the new bin folder as 0755. The existing a.txt keeps its 0600.
TEST_F(ZUpdateObjTest, NewProgramsAreExecutableAndReplacedFilesKeepTheirMode) {
  WriteDescription("1.4.0.0", "3");
  std::string elf = std::string(
                        "\x7F"
                        "ELF",
                        4) +
                    "binary";
  WriteServedFile("files/tool", elf);
  WriteServedFile("files/run.sh", "#!/bin/sh\n");
  WriteServedFile("files/data.txt", "#not a script");
  WriteFileList({{"lumo\\a.txt", "files/a.txt", Md5("new a")},
                 {"lumo\\bin\\tool", "files/tool", Md5(elf)},
                 {"lumo\\run.sh", "files/run.sh", Md5("#!/bin/sh\n")},
                 {"lumo\\data.txt", "files/data.txt", Md5("#not a script")}});
  fs::permissions(install / "a.txt", fs::perms::owner_read | fs::perms::owner_write);
  RunUpdate();
  auto mode = [](const fs::path& path) { return fs::status(path).permissions(); };
  using fs::perms;
  EXPECT_EQ(mode(install / "a.txt"), perms::owner_read | perms::owner_write);
  EXPECT_EQ(mode(install / "bin" / "tool"),
            perms::owner_all | perms::group_read | perms::group_exec | perms::others_read | perms::others_exec);
  EXPECT_EQ(mode(install / "run.sh"), mode(install / "bin" / "tool"));
  EXPECT_EQ(mode(install / "data.txt"),
            perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
  EXPECT_EQ(mode(install / "bin"), mode(install / "bin" / "tool"));
  EXPECT_EQ(ReadBytes(install / "bin" / "tool"), elf);
}

// Html/student/data is a link to a folder outside the installation. The entry through it is never
// fetched and victim stays empty, while a.txt is still updated.
TEST_F(ZUpdateObjTest, ALinkPlantedInAStudentWritableFolderIsNeverWrittenThrough) {
  WriteDescription("1.4.0.0", "3");
  fs::create_directories(install / "Html" / "student");
  fs::create_directories(dir / "victim");
  fs::create_directory_symlink(dir / "victim", install / "Html" / "student" / "data");
  WriteFileList(
      {{"lumo\\a.txt", "files/a.txt", Md5("new a")}, {"lumo\\Html\\student\\data\\h.txt", "files/h.txt", Md5("h")}});
  RunUpdate();
  EXPECT_TRUE(fs::is_empty(dir / "victim"));
  // A path into the students' data folders is refused outright: never
  // fetched; the rest of the update applies.
  EXPECT_EQ(server.Log().find("/update/files/h.txt"), std::string::npos);
  EXPECT_EQ(ReadBytes(install / "a.txt"), "new a");
}

// FinishInterruptedReplacement moves new/c.txt and Lumova into place from their temp copies and
// leaves the already moved a.txt as it is. It also ignores ../evil.txt and removes the journal,
// and a second call finds no journal and changes nothing.
TEST_F(ZUpdateObjTest, AReplacementAKilledRunLeftHalfDoneIsCompletedAtTheNextStart) {
  // What a run killed after its journal was written and one file was put in
  // place leaves behind.
  WriteBytes(install / "a.txt", "new a");
  WriteBytes(install / "new" / "c.txttemp", "new c");
  WriteBytes(install / "Lumovatemp", "new client");
  WriteBytes(install / ".update-pending", "a.txt\nnew/c.txt\n../evil.txt\nLumova\n");
  WriteBytes(dir / "opt" / "evil.txttemp", "outside");
  engine.FinishInterruptedReplacement();
  EXPECT_EQ(ReadBytes(install / "a.txt"), "new a");
  EXPECT_EQ(ReadBytes(install / "new" / "c.txt"), "new c");
  EXPECT_EQ(ReadBytes(install / "Lumova"), "new client");
  EXPECT_FALSE(fs::exists(install / "Lumovatemp"));
  EXPECT_FALSE(fs::exists(install / ".update-pending"));
  EXPECT_FALSE(fs::exists(dir / "opt" / "evil.txt"));
  // Nothing pending: nothing changes.
  engine.FinishInterruptedReplacement();
  EXPECT_EQ(ReadBytes(install / "Lumova"), "new client");
}

// The first file that fails ends the optional update: nothing later is
// fetched and the installation stays as it was.
TEST_F(ZUpdateObjTest, OptionalFileUpdateStopsAtTheFirstFailure) {
  // Unlike the forced path, this one posts no progress message at all, only the done message.
  WriteDescription("1.3.50.0", "3");
  WriteServedFile("files/a.txt", "tampered");
  RunUpdate();
  EXPECT_EQ(ReadBytes(install / "a.txt"), "old a");
  EXPECT_FALSE(fs::exists(install / "new" / "c.txt"));
  ExpectNothingStaged(install);
  EXPECT_EQ(server.Log().find("/update/files/c.txt"), std::string::npos);
  EXPECT_TRUE(window.Progress().empty());
  EXPECT_TRUE(window.Done());
}

// The package path runs even for an optional update: setup.sh lands in Down, runs, and writes
// started there. The last progress reports the package's byte count both as done and as total, and
// both work folders end as 0700.
TEST_F(ZUpdateObjTest, OptionalPackageIsDownloadedAndStartedLikeAForcedOne) {
  WriteDescription("1.3.50.0", "0");
  // Folders an older run left readable by others are narrowed, not refused.
  fs::create_directories(WorkFolder() / "Down");
  fs::permissions(WorkFolder(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(WorkFolder() / "Down", fs::status(WorkFolder()).permissions());
  RunUpdate();
  EXPECT_EQ(fs::status(WorkFolder()).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(WorkFolder() / "Down").permissions(), fs::perms::owner_all);
  fs::path downloaded = WorkFolder() / "Down" / "setup.sh";
  EXPECT_EQ(ReadBytes(downloaded), package);
  EXPECT_TRUE(
      testing_support::ProcessEventsUntil([&] { return fs::exists(WorkFolder() / "Down" / "started"); }, 10000));
  EXPECT_EQ(window.messages.back().wParam, static_cast<WPARAM>(kOptionalUpdate));
  auto progress = window.Progress();
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back().wParam, package.size());
  EXPECT_EQ(progress.back().lParam, static_cast<LPARAM>(package.size()));
}

// Without a newer version (or without the documents) a request installs
// and runs nothing: the installation is left as it is.
TEST_F(ZUpdateObjTest, NothingIsInstalledOrRunWithoutANewerVersion) {
  struct Case {
    const char* name;
    std::string description;  // empty: none served
  };
  auto current = [this](const char* type) {
    return "<U><Header Version=\"1.3.55.0\" LowestVersion=\"1.0\" UpdateType=\"" + std::string(type) +
           "\"/><SetupPackURL URL=\"" + server.Url("/pkg/setup.sh") + "\" Size=\"" + std::to_string(package.size()) +
           "\" MD5=\"" + Md5(package) + "\"/><UpdateDescribeList/></U>";
  };
  const Case cases[] = {
      {"the current version, as a package", current("0")},
      {"the current version, file by file", current("3")},
      {"no documents", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir / "www" / "update.xml");
    // The description, message list and server log are reset for each case, so an earlier case
    // cannot satisfy the later checks.
    if (!c.description.empty()) WriteBytes(dir / "www" / "update.xml", c.description);
    window.messages.clear();
    server.Clear();
    RunUpdate();
    EXPECT_EQ(window.messages.back().wParam, static_cast<WPARAM>(kNoUpdate));
    EXPECT_EQ(ReadBytes(install / "a.txt"), "old a");
    EXPECT_FALSE(fs::exists(install / "new"));
    EXPECT_EQ(server.Log().find("/pkg/setup.sh"), std::string::npos);
    EXPECT_EQ(server.Log().find("/update/files/"), std::string::npos);
    EXPECT_TRUE(engine.endedWith.empty());
  }
}

// The forced package ends with a done message carrying kForcedUpdate and with the script's started
// mark in Down.
TEST_F(ZUpdateObjTest, ForcedPackageIsStartedOnceComplete) {
  WriteDescription("1.4.0.0", "0");
  RunUpdate();
  fs::path downloaded = WorkFolder() / "Down" / "setup.sh";
  EXPECT_EQ(ReadBytes(downloaded), package);
  EXPECT_TRUE(
      testing_support::ProcessEventsUntil([&] { return fs::exists(WorkFolder() / "Down" / "started"); }, 10000));
  EXPECT_EQ(window.messages.back().wParam, static_cast<WPARAM>(kForcedUpdate));
}

// A package run as root must be the maker's: of the listed size, and with
// the description's digest, or - without one - from an HTTPS server.
TEST_F(ZUpdateObjTest, APackageThatIsNotKnownToBeTheMakersIsNeitherKeptNorStarted) {
  struct Case {
    const char* name;
    int size;
    std::string md5;
  };
  const Case cases[] = {
      {"of another size than listed", 12345, Md5(package)},
      {"listed without a size", 0, Md5(package)},
      {"of another digest", -1, Md5("another package")},
      {"without a digest, over plain HTTP", -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case breaks one field: size 12345 or 0, a digest of other bytes, or no digest with a
    // plain HTTP URL. Neither the file nor its temp copy may remain, nothing starts, and a done
    // message still arrives.
    WriteDescription("1.4.0.0", "0", c.size, c.md5);
    window.messages.clear();
    RunUpdate();
    // 300 ms more gives a wrongly started script time to write its mark before the checks.
    testing_support::ProcessEventsFor(300);
    EXPECT_FALSE(fs::exists(WorkFolder() / "Down" / "setup.sh"));
    EXPECT_FALSE(fs::exists(WorkFolder() / "Down" / "setup.shtemp"));
    EXPECT_FALSE(fs::exists(WorkFolder() / "Down" / "started"));
    EXPECT_TRUE(window.Done());
  }
}

}  // namespace
