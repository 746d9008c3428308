// The Update program as people run it: installed beside the exam client,
// started with its real command line (the command words, or nothing, from
// the installation folder), relocating itself into its work folder, reaching
// the update documents through the machine's proxy (HKLM, as root reads it),
// driven through its window. Root's environment carries the student's own
// proxy too - a hostile server that offers a forced package - which must
// never be asked. Checked afterwards: exit codes, the installation against
// the server's files byte for byte with their modes, the user the restarted
// client runs as, and what a kill at each stage of an update, forced or
// optional, file by file or as a package, leaves once the updater has run
// again.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QColor>
#include <QString>

#include "foundation/md5/Md5.h"
#include "platform/http/MachineProxy.h"
#include "platform/process/Process.h"
#include "platform/registry/RegistryKey.h"
#include "platform/text/TextCodec.h"
#include "tests/support/ExamClientDriver.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"
#include "tests/updater/ProgramProcess.h"
#include "tests/updater/UpdateServer.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ClickWindow;
using testing_support::FindWindow;
using testing_support::PixelOf;
using testing_support::ReadBytes;
using testing_support::RunShell;
using testing_support::SaveWindowShot;
using testing_support::ScopedVariable;
using testing_support::TempDir;
using testing_support::UpdateServer;
using testing_support::WaitUntilGone;
using testing_support::WaitUntilRunning;
using testing_support::WriteBytes;

// The names of the test's configuration document.
const std::string kProject = "lumoe2e";
const std::string kClient = "LumoE2E";
const std::string kTitle = "LumoE2E更新程序";
const std::string kDefaultServer = LUMOVA_UPDATE_SERVER_PREFIX;
const std::string kDocuments = "papyra/LumoExam/update";  // below the server's root
constexpr int kNobody = 65534;
constexpr int kCommandYes = 44;
constexpr int kCommandNo = 33;

// Where the single button of a page lies, and the left one of two.
constexpr int kMiddleButtonX = 280;
constexpr int kLeftButtonX = 195;
constexpr int kRightButtonX = 365;
constexpr int kButtonY = 315;
constexpr int kCloseX = 542;
constexpr int kCloseY = 15;

constexpr unsigned kProgram = 0755;
constexpr unsigned kData = 0644;

std::string Md5(const std::string& bytes) { return Md5HexOfBuffer(bytes.data(), static_cast<int>(bytes.size())); }

unsigned ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// The client stand-in with another version in its version record: its
// texts "1, 3, 55, 0" become "1, 3, 56, 0".
std::string ClientOfVersion56() {
  std::string bytes = ReadBytes(CLIENT_STAND_IN);
  const std::string from = "1, 3, 55, 0";
  const std::string to = "1, 3, 56, 0";
  for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) {
    bytes.replace(at, from.size(), to);
  }
  return bytes;
}

// One file of the installation as the server publishes it.
struct Published {
  std::string path;  // below the installation folder
  std::string bytes;
  unsigned mode;
  bool changed;  // differs from what is installed
};

class UpdateEndToEndTest : public testing::Test {
 protected:
  UpdateEndToEndTest()
      : server((dir / "www").string()),
        studentsProxy((dir / "hostile").string()),
        tmp("TMPDIR", (dir / "tmp").string()),
        registryRoot("LUMOVA_REGISTRY_ROOT", (dir / "registry").string()),
        proxy("http_proxy", studentsProxy.Url("")),
        proxyUpper("HTTP_PROXY", studentsProxy.Url("")),
        noProxy("no_proxy", std::nullopt),
        noProxyUpper("NO_PROXY", std::nullopt),
        pkexecUid("PKEXEC_UID", std::to_string(kNobody)),
        sudoUid("SUDO_UID", std::nullopt) {}

  void SetUp() override {
    // Everything the student's client needs to reach is open to all users.
    fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(dir / "tmp");
    fs::permissions(dir / "tmp", fs::perms::all | fs::perms::sticky_bit);
    install = dir / "opt" / "lumo" / "student";
    InstallOldVersion();
    Publish();
    WriteBytes(dir / "www" / "gateway" / "v1" / "connectagent",
               "{\"ret\":0,\"errcode\":0,\"msg\":\"success\",\"data\":{\"brandid\":\"1\",\"mirror\":\"" +
                   server.Url("") + "\",\"key\":\"k\"}}");
    WriteBytes(dir / "www" / "pkg" / "setup.sh", package);
    // The machine reaches the update server through its proxy: the server.
    registry::RegistryKey settings;
    ASSERT_TRUE(settings.Create(registry::Hive::LocalMachine, http::kMachineProxyKeyPath));
    ASSERT_TRUE(settings.SetValue(u"ProxyEnable", REG_DWORD, std::string("\x01\0\0\0", 4)));
    ASSERT_TRUE(
        settings.SetString(u"ProxyServer", text::CStringFromUtf8("127.0.0.1:" + std::to_string(server.Port()))));
    PlantTheStudentsOffer();
  }

  // What the student's proxy serves for every address: a forced update as a
  // package that would record whom it runs as.
  void PlantTheStudentsOffer() {
    const std::string hostile = "#!/bin/sh\nid -u > '" + (dir / "hostile-ran").string() + "'\n";
    WriteBytes(dir / "hostile" / "pkg" / "setup.sh", hostile);
    WriteBytes(dir / "hostile" / kDocuments / "update.xml",
               "<Update><Header Version=\"9.0.0.0\" LowestVersion=\"9.0.0.0\" UpdateType=\"0\"/><SetupPackURL URL=\"" +
                   studentsProxy.Url("/pkg/setup.sh") + "\" Size=\"" + std::to_string(hostile.size()) + "\" MD5=\"" +
                   Md5(hostile) + "\"/><UpdateDescribeList/></Update>");
  }

  // The student's proxy was never asked and its package never ran.
  void ExpectTheStudentsProxyUnused() {
    EXPECT_EQ(studentsProxy.Log(), "[]");
    EXPECT_FALSE(fs::exists(dir / "hostile-ran"));
  }

  void TearDown() override {
    for (pid_t pid : started) {
      if (kill(pid, 0) == 0) kill(pid, SIGKILL);
    }
    started.clear();
    if (pid_t left = testing_support::ProcessRunning(WorkFolder() / "Update")) kill(left, SIGKILL);
    std::error_code ignored;
    fs::remove_all(fs::path("/var/lib/DUvuri") / kProject, ignored);
    ExpectTheStudentsProxyUnused();
  }

  fs::path WorkFolder() const { return dir / "tmp" / kProject; }

  void Install(const std::string& path, const std::string& bytes, unsigned mode) {
    WriteBytes(install / path, bytes);
    fs::permissions(install / path, static_cast<fs::perms>(mode));
  }

  void InstallOldVersion() {
    fs::create_directories(install);
    fs::copy_file(UPDATE_PROGRAM, install / "Update");
    Install(kClient, ReadBytes(CLIENT_STAND_IN), kProgram);
    Install("same.txt", "unchanged", kData);
    Install("data/settings.txt", "old settings", kData);
    Install("tools/check.sh", "#!/bin/sh\necho old\n", kProgram);
    WriteBytes(install / "Prot.json", "{\"AgentUrl\":\"" + server.Url("/gateway/v1") + "\"}");
    // The client records there whom it runs as; it may not create files here.
    Install("started", "", 0666);
  }

  // The new version: a new client, changed, new and unchanged files.
  void Publish() {
    published = {
        {kClient, ClientOfVersion56(), kProgram, true},
        {"same.txt", "unchanged", kData, false},
        {"data/settings.txt", "new settings", kData, true},
        {"tools/check.sh", "#!/bin/sh\necho new\n", kProgram, true},
        {"tools/new.sh", "#!/bin/sh\necho added\n", kProgram, true},
        {"bin/helper", ReadBytes(CLIENT_STAND_IN), kProgram, true},
        {"pages/新页面.html", "<html>新</html>", kData, true},
    };
    std::string list = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<FileList>\r\n";
    for (const Published& file : published) {
      WriteBytes(dir / "www" / "update" / "files" / file.path, file.bytes);
      std::string listed = "student\\" + file.path;
      for (char& ch : listed) ch = ch == '/' ? '\\' : ch;
      list += "<File FullPathName=\"" + listed + "\" MD5=\"" + Md5(file.bytes) + "\" DownUrl=\"" + kDefaultServer +
              "/files/" + file.path + "\" Size=\"" + std::to_string(file.bytes.size()) + "\"/>\r\n";
    }
    WriteBytes(dir / "www" / kDocuments / "LumoExam.xml", list + "</FileList>\r\n");
  }

  // The version description: the newest version, the lowest that may update
  // file by file, the update type.
  void Describe(const std::string& version, const std::string& lowest, const std::string& type) {
    WriteBytes(dir / "www" / kDocuments / "update.xml",
               "<Update><Header Version=\"" + version + "\" LowestVersion=\"" + lowest + "\" UpdateType=\"" + type +
                   "\"/><SetupPackURL URL=\"" + server.Url("/pkg/setup.sh") + "\" Size=\"" +
                   std::to_string(package.size()) + (packageMd5.empty() ? "" : "\" MD5=\"" + packageMd5) +
                   "\"/><UpdateDescribeList><Describe Value=\"修复了录音上传\"/></UpdateDescribeList></Update>");
  }
  void DescribeForced(const std::string& type = "3") { Describe("1.3.56.0", "1.3.56.0", type); }
  void DescribeOptional() { Describe("1.3.56.0", "1.0.0.0", "3"); }
  void DescribeNone() { Describe("1.3.55.0", "1.0.0.0", "3"); }

  // Runs the installed program with `args` and returns its exit code.
  int RunCommand(const std::vector<std::string>& args) {
    std::optional<pid_t> child = process::Spawn((install / "Update").string(), args);
    EXPECT_TRUE(child.has_value());
    int status = -1;
    EXPECT_TRUE(process::WaitForChild(*child, 60000, &status));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Starts the installed program as a user does (under strace when given);
  // it relocates and the relocated copy's pid is returned.
  pid_t StartInteractive(const std::vector<std::string>& tracer = {}) {
    std::vector<std::string> args = tracer;
    std::string program = (install / "Update").string();
    std::optional<pid_t> first;
    if (tracer.empty()) {
      first = process::Spawn(program, {});
    } else {
      args.push_back(program);
      first = process::Spawn("/usr/bin/strace", args);
    }
    EXPECT_TRUE(first.has_value());
    firstProcess = first.value_or(0);
    if (first) started.push_back(*first);
    pid_t copy = WaitForRelocatedCopy(20000);
    if (copy) started.push_back(copy);
    return copy;
  }

  // The relocated copy: "Update" in the work folder, or in the fresh folder
  // ("<project>.XXXXXX") the updater makes when that name is taken.
  pid_t WaitForRelocatedCopy(int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
      for (const auto& entry : fs::directory_iterator(dir / "tmp")) {
        if (!entry.path().filename().string().starts_with(kProject)) continue;
        if (pid_t copy = testing_support::ProcessRunning(entry.path() / "Update")) return copy;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return 0;
  }

  // Waits for the process the test started last (the installed program, or
  // strace, which ends with the last program it traces) and returns its
  // exit code (-1 when it did not exit).
  int WaitForFirst() {
    int status = -1;
    EXPECT_TRUE(process::WaitForChild(firstProcess, 120000, &status));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Window(const std::string& size = "560x400") {
    std::string id = FindWindow(kTitle, size, 30000);
    if (id.empty()) {
      ADD_FAILURE() << "no window; windows: "
                    << testing_support::RunShell("xdotool search --name . getwindowname %@ 2>&1") << "\nprocesses: "
                    << testing_support::RunShell("ps -ef | grep -v grep | grep -E 'Update|xdotool|import'");
    }
    return id;
  }

  // Whether the button centred at `x` is there (blue): looked at beside its
  // caption.
  bool IsBlue(const std::string& window, int x) {
    std::string color = PixelOf(window, x + 55, kButtonY);
    return color.size() == 7 && std::stoi(color.substr(5, 2), nullptr, 16) > 0xA0 &&
           std::stoi(color.substr(1, 2), nullptr, 16) < 0x80;
  }
  // Waits until the window shows the button centred at `x` (it may not be
  // painted yet when it is first mapped).
  bool ShowsButton(const std::string& window, int x) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!IsBlue(window, x)) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
  }

  // Presses the button centred at `x` as a person does: the pointer goes
  // onto it, and the click comes once the button shows its lighter "hot"
  // picture - the window is mapped, laid out and takes the pointer there.
  // A click on a window that only looks ready can be lost. False when the
  // button never lights up.
  bool PressButton(const std::string& window, int x) {
    auto hot = [&] {
      const QColor color(QString::fromStdString(PixelOf(window, x + 55, kButtonY)));
      return color.isValid() && color.red() > 0x3C && color.blue() > 0xE8;  // normal blue is (47,127,224)
    };
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!hot()) {
      if (std::chrono::steady_clock::now() > end) {
        SaveWindowShot(window, "update_e2e_unpressed");
        return false;
      }
      // The pointer comes onto the button anew: it first goes elsewhere.
      testing_support::ParkMouse();
      RunShell("xdotool mousemove --sync --window " + window + " " + std::to_string(x) + " " +
               std::to_string(kButtonY));
      auto look = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (!hot() && std::chrono::steady_clock::now() < look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    RunShell("xdotool click 1");
    return true;
  }

  // Presses the button centred at `x` and waits until the relocated copy
  // has ended; a window left standing is kept as a picture.
  void PressAndWaitUntilGone(int x, int timeoutMs) {
    ASSERT_TRUE(PressButton(window, x)) << "the button never lit up under the pointer";
    if (!WaitUntilGone(relocated, timeoutMs)) {
      SaveWindowShot(window, "update_e2e_still_running");
      ADD_FAILURE() << "the updater did not end after its button was pressed";
    }
  }

  // Runs the program as a user does until its window shows the button
  // centred at `buttonX`; the relocated copy and its window are kept.
  bool OpenWindowShowing(int buttonX) {
    relocated = StartInteractive();
    if (relocated == 0) return false;
    EXPECT_EQ(WaitForFirst(), 0);  // the first program ends once the copy runs
    window = Window();
    return !window.empty() && ShowsButton(window, buttonX);
  }

  // Runs the program interactively and presses the page's middle button:
  // "确定" on the page without an update, "立即更新" on a forced one.
  void RunAndPressTheMiddleButton() {
    ASSERT_TRUE(OpenWindowShowing(kMiddleButtonX));
    PressAndWaitUntilGone(kMiddleButtonX, 60000);
  }

  // Every published file is in `root` with its bytes and its mode.
  void ExpectPublishedIn(const fs::path& root, bool changedOnly) {
    for (const Published& file : published) {
      if (changedOnly && !file.changed) continue;
      SCOPED_TRACE(file.path);
      ASSERT_TRUE(fs::exists(root / file.path));
      EXPECT_TRUE(ReadBytes(root / file.path) == file.bytes);
      EXPECT_EQ(ModeOf(root / file.path), file.mode);
    }
  }

  // Nothing of a replacement is left behind in the installation.
  void ExpectNothingStaged() {
    EXPECT_FALSE(fs::exists(install / ".update-pending"));
    for (const auto& entry : fs::recursive_directory_iterator(install)) {
      EXPECT_FALSE(entry.path().filename().string().ends_with("temp")) << entry.path();
    }
  }

  bool AllNew() {
    for (const Published& file : published) {
      if (!fs::exists(install / file.path) || ReadBytes(install / file.path) != file.bytes) return false;
    }
    return true;
  }

  bool AllOld() {
    return ReadBytes(install / "data/settings.txt") == "old settings" && !fs::exists(install / "bin/helper");
  }

  // The button the window's page shows, read from one picture of it: the
  // middle one (a forced offer's "立即更新", or "确定" without an update),
  // or "立即更新" on the left of an optional offer; 0 when none shows within
  // the deadline. One picture: a probe of each button in pictures taken one
  // after the other could see the middle one unpainted and then, painted
  // meanwhile, take "确定" (which reaches where the left button's probe
  // looks) for the left button - and click beside it.
  int ShownButton() {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      const QImage picture = testing_support::WindowPicture(window);
      auto blueAt = [&](int x) {
        if (picture.isNull() || !picture.rect().contains(x, kButtonY)) return false;
        const QColor color = picture.pixelColor(x, kButtonY);
        return color.blue() > 0xA0 && color.red() < 0x80;
      };
      // Only the left button reaches this far left; only a middle one this
      // far right in blue ("下次再说" there is grey).
      if (blueAt(kLeftButtonX - 45)) return kLeftButtonX;
      if (blueAt(kMiddleButtonX + 55)) return kMiddleButtonX;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
  }

  // The run after a kill: the updater is started again and its page's
  // button pressed, whichever page it shows (the update still offered, or
  // none once the start completed it). Afterwards the installation is the
  // published one, nothing of the update is left, and no newer version is
  // known.
  void FinishWithTheNextRun() {
    server.Clear();
    relocated = StartInteractive();
    ASSERT_NE(relocated, 0);
    EXPECT_EQ(WaitForFirst(), 0);
    window = Window();
    ASSERT_FALSE(window.empty());
    const int button = ShownButton();
    ASSERT_NE(button, 0) << "no page";
    PressAndWaitUntilGone(button, 60000);
    EXPECT_TRUE(AllNew());
    ExpectPublishedIn(install, false);
    ExpectNothingStaged();
    EXPECT_EQ(RunCommand({"Cmd_IsHasNewVersion"}), kCommandNo);
  }

  // A fresh old installation and the description `describe` writes.
  void StartOver(const std::function<void()>& describe) {
    TearDown();
    fs::remove_all(install);
    fs::remove_all(WorkFolder());
    fs::remove(dir / "ran");
    InstallOldVersion();
    describe();
    server.Clear();
  }

  // A setup package of the new version, as the maker's installer would be:
  // it puts the published files in place and says whom it ran as. With
  // `hold`, it first says that it runs and waits until the test lets it go
  // on (the file `hold` is removed).
  void PublishPackageOfTheNewVersion(const fs::path& hold) {
    const fs::path tree = dir / "www" / "newtree";
    for (const Published& file : published) {
      WriteBytes(tree / file.path, file.bytes);
      fs::permissions(tree / file.path, static_cast<fs::perms>(file.mode));
    }
    package =
        "#!/bin/sh\n"
        "touch '" +
        (dir / "package-runs").string() +
        "'\n"
        "while [ -e '" +
        hold.string() +
        "' ]; do sleep 0.05; done\n"
        "cp -pR '" +
        tree.string() + "/.' '" + install.string() +
        "/'\n"
        "id -u > '" +
        (dir / "ran").string() + "'\n";
    packageMd5 = Md5(package);
    WriteBytes(dir / "www" / "pkg" / "setup.sh", package);
  }

  TempDir dir;
  UpdateServer server;
  UpdateServer studentsProxy;
  ScopedVariable tmp, registryRoot, proxy, proxyUpper, noProxy, noProxyUpper, pkexecUid, sudoUid;
  fs::path install;
  std::vector<Published> published;
  pid_t relocated = 0;
  std::string window;
  std::vector<pid_t> started;  // ended at the end of the test if still running
  pid_t firstProcess = 0;
  std::string package = "#!/bin/sh\nid -u > \"$(dirname \"$0\")/../../ran\"\n";
  std::string packageMd5 = Md5(package);
};

TEST_F(UpdateEndToEndTest, CommandWordsAnswerByExitCodeWithoutAWindowThroughTheProxy) {
  struct Case {
    const char* situation;
    std::function<void()> describe;
    int needForce;
    int hasNew;
  };
  // A student's exam client is running: the questions leave it alone.
  fs::create_directories(dir / "running");
  fs::copy_file("/bin/sleep", dir / "running" / kClient);
  const pid_t client = process::Spawn((dir / "running" / kClient).string(), {"600"}).value_or(0);
  ASSERT_NE(client, 0);
  started.push_back(client);
  const Case cases[] = {
      {"forced update due", [this] { DescribeForced(); }, kCommandYes, kCommandYes},
      {"optional update", [this] { DescribeOptional(); }, kCommandNo, kCommandYes},
      {"up to date", [this] { DescribeNone(); }, kCommandNo, kCommandNo},
      {"no description", [this] { fs::remove(dir / "www" / kDocuments / "update.xml"); }, kCommandNo, kCommandNo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    c.describe();
    server.Clear();
    EXPECT_EQ(RunCommand({"Cmd_IsNeedForceUpdata"}), c.needForce);
    EXPECT_EQ(RunCommand({"Cmd_IsHasNewVersion"}), c.hasNew);
    // Both words on one line: the forced-update question is answered.
    EXPECT_EQ(RunCommand({"Cmd_IsHasNewVersion", "Cmd_IsNeedForceUpdata"}), c.needForce);
    // The description came through the proxy, under its real address.
    EXPECT_NE(server.Log().find("\"path\": \"/" + kDocuments +
                                "/update.xml\", \"query\": \"\", \"range\": null, "
                                "\"proxied\": true"),
              std::string::npos);
  }
  // No relocation, no window, nothing changed, nothing ended.
  EXPECT_FALSE(fs::exists(WorkFolder()));
  EXPECT_TRUE(AllOld());
  EXPECT_EQ(waitpid(client, nullptr, WNOHANG), 0) << "the exam client still runs";
}

TEST_F(UpdateEndToEndTest, WithoutAnUpdateThePageSaysSoAndNothingChanges) {
  DescribeNone();
  ASSERT_TRUE(OpenWindowShowing(kMiddleButtonX));  // "确定"
  SaveWindowShot(window, "update_e2e_no_update");
  PressAndWaitUntilGone(kMiddleButtonX, 20000);
  EXPECT_TRUE(AllOld());
  EXPECT_EQ(ModeOf(WorkFolder()), 0700u);
  // The relocated copy learnt the installation folder from "AppPath=" and
  // read the client's version there.
  std::string log;
  for (const auto& entry : fs::directory_iterator(fs::path("/var/lib/DUvuri") / kProject / "Data" / "UpdateLog")) {
    if (entry.path().filename().string().starts_with("更新日志")) log += ReadBytes(entry.path());
  }
  EXPECT_NE(log.find("AppPath=" + install.string()), std::string::npos);
  EXPECT_NE(log.find(install.string() + "/" + kClient), std::string::npos);  // "获取当前版本：", in GBK
  EXPECT_NE(log.find("1.03.055.00"), std::string::npos);
}

// An optional update the user takes is put in place at once (the updater
// runs only while no client does): the next start knows no newer version
// and offers nothing. The client is not started for the user.
TEST_F(UpdateEndToEndTest, AnOptionalUpdateIsPutInPlaceAndTheNextStartOffersNothing) {
  DescribeOptional();
  ASSERT_TRUE(OpenWindowShowing(kLeftButtonX));  // "立即更新"
  SaveWindowShot(window, "update_e2e_optional");
  EXPECT_FALSE(IsBlue(window, kRightButtonX));  // "下次再说", grey
  PressAndWaitUntilGone(kLeftButtonX, 60000);
  ExpectPublishedIn(install, false);
  ExpectNothingStaged();
  EXPECT_FALSE(fs::exists(WorkFolder() / "DownFileList"));
  EXPECT_EQ(ReadBytes(install / "started"), "");
  EXPECT_EQ(RunCommand({"Cmd_IsHasNewVersion"}), kCommandNo);
  // The next start: the page without an update, whose button fetches
  // nothing.
  server.Clear();
  ASSERT_TRUE(OpenWindowShowing(kMiddleButtonX));  // "确定"
  PressAndWaitUntilGone(kMiddleButtonX, 20000);
  EXPECT_EQ(server.Log().find("/update/files/"), std::string::npos);
  EXPECT_TRUE(AllNew());
}

TEST_F(UpdateEndToEndTest, AForcedUpdateReplacesTheInstallationAndRestartsTheClientAsTheStudent) {
  DescribeForced();
  // Only "立即更新": a forced update cannot be postponed.
  ASSERT_TRUE(OpenWindowShowing(kMiddleButtonX));
  SaveWindowShot(window, "update_e2e_forced");
  EXPECT_FALSE(IsBlue(window, kRightButtonX));
  PressAndWaitUntilGone(kMiddleButtonX, 60000);
  ExpectPublishedIn(install, false);
  ExpectNothingStaged();
  // The new client runs as the student who started the updater.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ReadBytes(install / "started").empty() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(ReadBytes(install / "started"), "uid " + std::to_string(kNobody) + "\n");
  // Now up to date.
  EXPECT_EQ(RunCommand({"Cmd_IsHasNewVersion"}), kCommandNo);
}

TEST_F(UpdateEndToEndTest, AForcedSetupPackageIsDownloadedAndStarted) {
  DescribeForced("0");
  RunAndPressTheMiddleButton();
  fs::path downloaded = WorkFolder() / "Down" / "setup.sh";
  EXPECT_EQ(ReadBytes(downloaded), package);
  EXPECT_EQ(ModeOf(downloaded), kProgram);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(dir / "tmp" / "ran") && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(ReadBytes(dir / "tmp" / "ran"), "0\n");  // the setup package runs as root
  EXPECT_TRUE(AllOld());
}

TEST_F(UpdateEndToEndTest, ClosingTheWindowDuringADownloadEndsTheProgramAtOnce) {
  DescribeForced();
  server.Fault("/update/files/data/settings.txt", "stall:60000", -1);
  ASSERT_TRUE(OpenWindowShowing(kMiddleButtonX));
  ASSERT_TRUE(PressButton(window, kMiddleButtonX));
  std::string updating = Window("560x460");
  ASSERT_FALSE(updating.empty());
  SaveWindowShot(updating, "update_e2e_updating");
  // The download of the stalled file has begun.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (server.Log().find("/update/files/data/settings.txt") == std::string::npos &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  auto closed = std::chrono::steady_clock::now();
  ClickWindow(updating, kCloseX, kCloseY);
  EXPECT_TRUE(WaitUntilGone(relocated, 10000));
  EXPECT_LT(std::chrono::steady_clock::now() - closed, std::chrono::seconds(10));
  EXPECT_TRUE(AllOld());
}

// A stage of the replacement and how the test kills the updater there.
struct KillCase {
  const char* stage;
  const char* syscalls;  // strace inject: the kill comes on entry to the n-th of these, per thread
  int nth;               // 0: killed from outside while a download stalls
  bool pending;          // a journal is left behind
  bool allNewAlready;    // every file was in place when the kill came
};

// A file-by-file update, forced or optional, killed at each stage of its
// replacement: the installation is old or new, never mixed, and the next run
// of the updater leaves it all new and up to date.
TEST_F(UpdateEndToEndTest, AKillAtEachStageOfAReplacementLeavesItAllNewAfterTheNextRun) {
  // The worker renames the journal into place first, then each file; before
  // the journal goes it has unlinked once per staged file and the journal's
  // draft.
  const int changed =
      static_cast<int>(std::count_if(published.begin(), published.end(), [](const Published& f) { return f.changed; }));
  const char* renames = "rename,renameat,renameat2";
  const KillCase cases[] = {
      {"while the files download", nullptr, 0, false, false},
      {"all staged, before the journal", renames, 1, false, false},
      {"journal written, nothing moved", renames, 2, true, false},
      {"one file moved", renames, 3, true, false},
      {"all but the client moved", renames, changed + 1, true, false},
      {"all moved, before the journal goes", "unlinkat", changed + 2, true, true},
  };
  struct Kind {
    const char* name;
    std::function<void()> describe;
    int button;  // "立即更新"
  };
  const Kind kinds[] = {
      {"forced", [this] { DescribeForced(); }, kMiddleButtonX},
      {"optional", [this] { DescribeOptional(); }, kLeftButtonX},
  };
  for (const Kind& kind : kinds) {
    for (const KillCase& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ": " + c.stage);
      StartOver(kind.describe);
      {
        // Traced programs cannot look for leaks.
        ScopedVariable asan("ASAN_OPTIONS", std::string("detect_leaks=0"));
        if (c.syscalls) {
          relocated =
              StartInteractive({"-f", "-qq", "-o", "/dev/null", "-e",
                                std::string("inject=") + c.syscalls + ":signal=SIGKILL:when=" + std::to_string(c.nth)});
        } else {
          server.Fault("/update/files/bin/helper", "stall:60000", 1);
          relocated = StartInteractive();
          WaitForFirst();
        }
      }
      ASSERT_NE(relocated, 0);
      window = Window();
      ASSERT_FALSE(window.empty());
      EXPECT_TRUE(ShowsButton(window, kind.button));
      ASSERT_TRUE(PressButton(window, kind.button));
      if (!c.syscalls) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fs::exists(install / "bin" / "helpertemp") && std::chrono::steady_clock::now() < end) {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(relocated, SIGKILL);
      }
      ASSERT_TRUE(WaitUntilGone(relocated, 60000));
      if (c.syscalls) WaitForFirst();
      // Killed where intended.
      EXPECT_EQ(fs::exists(install / ".update-pending"), c.pending);
      EXPECT_EQ(AllNew(), c.allNewAlready);
      if (!c.pending) {
        EXPECT_TRUE(AllOld());
      }

      FinishWithTheNextRun();
    }
  }
}

// An optional update as a setup package, the updater killed at each stage:
// while the package downloads, once it is downloaded but before it starts,
// and while it runs. The package is started only whole and checked, a kill
// of the updater does not end a package that runs, and the next run of the
// updater leaves the installation new and up to date.
TEST_F(UpdateEndToEndTest, AKillAtEachStageOfAnOptionalPackageLeavesItAllNewAfterTheNextRun) {
  enum class Kill { None, WhileDownloading, Downloaded, WhileThePackageRuns };
  struct Case {
    const char* stage;
    Kill kill;
  };
  const Case cases[] = {
      {"no kill", Kill::None},
      {"while the package downloads", Kill::WhileDownloading},
      {"downloaded, before it starts", Kill::Downloaded},
      {"while the package runs", Kill::WhileThePackageRuns},
  };
  const fs::path hold = dir / "hold";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    StartOver([this, &hold] {
      PublishPackageOfTheNewVersion(hold);
      Describe("1.3.56.0", "1.0.0.0", "0");
    });
    fs::remove(dir / "package-runs");
    if (c.kill == Kill::WhileThePackageRuns) WriteBytes(hold, "");
    {
      ScopedVariable asan("ASAN_OPTIONS", std::string("detect_leaks=0"));
      if (c.kill == Kill::Downloaded) {
        // The worker's first rename moves the whole download to its name.
        relocated = StartInteractive(
            {"-f", "-qq", "-o", "/dev/null", "-e", "inject=rename,renameat,renameat2:signal=SIGKILL:when=1"});
      } else {
        if (c.kill == Kill::WhileDownloading) server.Fault("/pkg/setup.sh", "stall:60000", 1);
        relocated = StartInteractive();
        WaitForFirst();
      }
    }
    ASSERT_NE(relocated, 0);
    window = Window();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(ShowsButton(window, kLeftButtonX));
    ASSERT_TRUE(PressButton(window, kLeftButtonX));
    auto until = [](const std::function<bool()>& state) {
      auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!state() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      return state();
    };
    if (c.kill == Kill::WhileDownloading) {
      ASSERT_TRUE(until([&] { return fs::exists(WorkFolder() / "Down" / "setup.shtemp"); }));
      kill(relocated, SIGKILL);
    }
    if (c.kill == Kill::WhileThePackageRuns) {
      ASSERT_TRUE(until([&] { return fs::exists(dir / "package-runs"); }));
      kill(relocated, SIGKILL);
      ASSERT_TRUE(WaitUntilGone(relocated, 10000));
      EXPECT_TRUE(AllOld());
      fs::remove(hold);
    }
    ASSERT_TRUE(WaitUntilGone(relocated, 60000));
    if (c.kill == Kill::Downloaded) WaitForFirst();
    // The package runs as root, or - killed before - never started.
    const bool runs = c.kill == Kill::None || c.kill == Kill::WhileThePackageRuns;
    EXPECT_EQ(fs::exists(dir / "package-runs"), runs);
    if (runs) {
      ASSERT_TRUE(until([&] { return !ReadBytes(dir / "ran").empty(); }));
      EXPECT_EQ(ReadBytes(dir / "ran"), "0\n");
      EXPECT_TRUE(AllNew());
    } else {
      EXPECT_TRUE(AllOld());
    }

    FinishWithTheNextRun();
  }
}

// Code root runs must be the maker's: a forced package over plain HTTP runs
// only with the digest the description gives.
TEST_F(UpdateEndToEndTest, AForcedPackageWithoutItsDigestOverPlainHttpIsNotRun) {
  const std::pair<const char*, std::string> cases[] = {
      {"no digest in the description", ""},
      {"another digest", Md5("another package")},
  };
  for (const auto& [name, digest] : cases) {
    SCOPED_TRACE(name);
    packageMd5 = digest;
    DescribeForced("0");
    RunAndPressTheMiddleButton();
    EXPECT_FALSE(fs::exists(WorkFolder() / "Down" / "setup.sh"));
    EXPECT_FALSE(fs::exists(dir / "tmp" / "ran"));
    EXPECT_TRUE(AllOld());
  }
}

// A server whose reply never ends (the length it announces is the listed
// size; the body goes on and on): the file staged in the installation never
// holds more than its size, and the installation stays as it was.
TEST_F(UpdateEndToEndTest, AReplyThatNeverEndsFillsNothing) {
  DescribeForced();
  server.Fault("/update/files/data/settings.txt", "flood:" + std::to_string(256 << 20), -1);
  ASSERT_TRUE(OpenWindowShowing(kMiddleButtonX));
  ASSERT_TRUE(PressButton(window, kMiddleButtonX));
  std::uintmax_t largest = 0;
  const std::uintmax_t listed = std::string("new settings").size();
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (kill(relocated, 0) == 0 && std::chrono::steady_clock::now() < end) {
    std::error_code missing;
    largest = std::max(largest, fs::file_size(install / "data/settings.txttemp", missing) * !missing);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(WaitUntilGone(relocated, 1000));
  EXPECT_LE(largest, listed);
  EXPECT_TRUE(AllOld());
  ExpectNothingStaged();
}

// What students put into the installation is no part of it: their sparse
// 50 GB files (in the exam data folder, and in a folder of theirs) are
// neither read nor replaced, and file-list paths into their data folders
// are refused - the update of the product's own files goes through.
TEST_F(UpdateEndToEndTest, StudentsFilesAreNeitherScannedNorWritten) {
  fs::create_directories(install / "examdata/u65534");
  fs::create_directories(install / "theirs");
  for (const fs::path& sparse : {install / "examdata/u65534/exam_1001.zip", install / "theirs/big.bin"}) {
    WriteBytes(sparse, "");
    fs::resize_file(sparse, 50ull << 30);
    chown(sparse.c_str(), kNobody, kNobody);
  }
  chown((install / "theirs").c_str(), kNobody, kNobody);
  WriteBytes(dir / "www/update/files/evil", "root's now");
  std::string list = ReadBytes(dir / "www" / kDocuments / "LumoExam.xml");
  for (const char* into :
       {"student\\examdata\\u65534\\exam_1001.zip", "student\\Html\\student\\data\\evil", "student\\Audio\\evil"}) {
    list.insert(list.find("</FileList>"), "<File FullPathName=\"" + std::string(into) + "\" MD5=\"" +
                                              Md5("root's now") + "\" DownUrl=\"" + kDefaultServer +
                                              "/files/evil\" Size=\"10\"/>\r\n");
  }
  WriteBytes(dir / "www" / kDocuments / "LumoExam.xml", list);
  DescribeForced();
  RunAndPressTheMiddleButton();
  EXPECT_TRUE(AllNew());
  EXPECT_EQ(fs::file_size(install / "examdata/u65534/exam_1001.zip"), 50ull << 30);
  EXPECT_FALSE(fs::exists(install / "Html/student/data/evil"));
  EXPECT_FALSE(fs::exists(install / "Audio/evil"));
  EXPECT_EQ(server.Log().find("/files/evil"), std::string::npos);
}

// A student who takes the work folder's name in the temporary folder makes
// the updater work in a fresh folder of its own - which goes when the run
// ends, so that no folder of root's piles up run after run.
TEST_F(UpdateEndToEndTest, ATakenWorkFolderNameLeavesNoFolderOfRootsBehind) {
  fs::create_directories(WorkFolder());
  chown(WorkFolder().c_str(), kNobody, kNobody);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    DescribeNone();
    relocated = StartInteractive();
    ASSERT_NE(relocated, 0);
    EXPECT_EQ(WaitForFirst(), 0);
    window = Window();
    ASSERT_TRUE(!window.empty() && ShowsButton(window, kMiddleButtonX));
    PressAndWaitUntilGone(kMiddleButtonX, 20000);
    std::string left;
    for (const auto& entry : fs::directory_iterator(dir / "tmp")) {
      struct stat st {};
      if (lstat(entry.path().c_str(), &st) == 0 && st.st_uid == 0) left += entry.path().filename().string() + " ";
    }
    EXPECT_EQ(left, "");
  }
  EXPECT_EQ(ModeOf(WorkFolder()), 0755u) << "the student's folder is left alone";
}

}  // namespace
