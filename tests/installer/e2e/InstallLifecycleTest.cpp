// The whole life of an installation, as a school goes through it, with the
// programs as they are built and installed:
// 1. the built PapyraInstall, started by root with umask 077, is driven
//    through its pages with the real mouse and keyboard and installs into a
//    private root (registry, programs menu, autostart folder and home folders
//    pointed there through the environment);
// 2. the installed tree loads its libraries from itself, and what runs is
//    root's while the folders the client writes in take each student's own
//    folder;
// 3. the installed Lumova, started by an unprivileged student account, logs
//    in against the invigilator simulator and records an answer that arrives
//    there; the installed quitlumo ends it;
// 4. the installed Uninstall, driven through its pages, leaves nothing of the
//    installation.
// Every page is kept as a screenshot and checked for what a person must see.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/process/Process.h"
#include "platform/registry/RegistryKey.h"
#include "platform/registry/RunKeyMirror.h"
#include "platform/text/TextCodec.h"
#include "tests/installer/e2e/OpenHold.h"
#include "tests/support/ExamClientDriver.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/StudentFolder.h"
#include "tests/support/TempDir.h"
#include "tests/updater/ProgramProcess.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunShell;
using testing_support::TempDir;

constexpr uid_t kStudent = 65534;  // nobody: an account with no rights of its own
const char* const kInstallerTitle = "Lumova安装程序";
const char* const kUninstallerTitle = "Lumova卸载程序";
// The installer is held in the open of this file of its payload (of 78),
// some way into the installation, while its progress page is looked at.
constexpr int kHeldPayloadFile = 8;

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

bool Sleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return true;
}

// Polls `done` every 50 ms until it holds or `timeoutMs` passed.
template <typename F>
bool Eventually(F done, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    Sleep(50);
  }
  return done();
}

std::string Geometry(const std::string& window) {
  std::string report = RunShell("xdotool getwindowgeometry " + window + " 2>/dev/null");
  std::size_t at = report.find("Geometry: ");
  return at == std::string::npos ? std::string() : Trimmed(report.substr(at + 10, report.find('\n', at) - at - 10));
}

bool WaitForSize(const std::string& window, const std::string& size, int timeoutMs) {
  return Eventually([&] { return Geometry(window) == size; }, timeoutMs);
}

// The window as the X server shows it, kept as the test artifact `name`.
QImage Shot(const std::string& window, const std::string& name) {
  testing_support::SaveWindowShot(window, name);
  const fs::path path = testing_support::BuildPath("test-artifacts") / (name + ".png");
  return QImage(QString::fromStdString(path.string())).convertToFormat(QImage::Format_RGB32);
}

// The window's picture once it shows what `shows` looks for, or the last
// one taken within 20 s (for the checks to report what it shows).
QImage ShotWhen(const std::string& window, const std::string& name, const std::function<bool(const QImage&)>& shows) {
  QImage image;
  Eventually(
      [&] {
        image = Shot(window, name);
        return !image.isNull() && shows(image);
      },
      20000);
  return image;
}

// The window's picture once it has painted: `probe` is no longer black.
QImage PaintedShot(const std::string& window, const std::string& name, QPoint probe) {
  return ShotWhen(window, name, [&](const QImage& image) { return image.pixelColor(probe) != QColor(0, 0, 0); });
}

// How many pixels of `area` are dark: text drawn there.
int DarkPixels(const QImage& image, QRect area) {
  int count = 0;
  area = area.intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      QColor c = image.pixelColor(x, y);
      count += c.red() < 110 && c.green() < 110 && c.blue() < 110;
    }
  }
  return count;
}

// The skins' colours that a person must see.
const QColor kSkinBlue(47, 127, 224);    // buttons, ticks, the progress bar
const QColor kHeaderBlue(66, 154, 239);  // the installer's logo panel
const QColor kWhite(255, 255, 255);

// Clicks a point of a window with the real mouse, after parking it. What
// the window shows after the click is waited for by the picture's checks.
void Click(const std::string& window, int x, int y) {
  testing_support::ParkMouse();
  testing_support::ClickWindow(window, x, y);
}

const char16_t kUninstallEntry[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\student";

// A text value of HKLM, "<no key>" or "<no value>" when missing.
std::string RegistryText(const char16_t* key, const char16_t* value) {
  registry::RegistryKey opened;
  if (!opened.Open(registry::Hive::LocalMachine, key)) return "<no key>";
  registry::RegistryValue read;
  if (!opened.QueryValue(value, read)) return "<no value>";
  return text::Utf8FromCString(registry::TextOfValueBytes(read.data));
}

bool Near(QColor a, QColor b, int tolerance = 6) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

int ExitStatus(pid_t pid, int timeoutMs) {
  int status = 0;
  if (!process::WaitForChild(pid, timeoutMs, &status)) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Stat {
  bool exists = false;
  uid_t uid = 0;
  mode_t mode = 0;
  bool isLink = false;
};

Stat StatOf(const fs::path& path) {
  struct stat st {};
  Stat result;
  if (lstat(path.c_str(), &st) != 0) return result;
  result.exists = true;
  result.uid = st.st_uid;
  result.mode = st.st_mode & 07777;
  result.isLink = S_ISLNK(st.st_mode);
  return result;
}

class InstallLifecycleTest : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) return;  // the test skips
    // The private root is a file system of the test's own (its mount
    // namespace's), so that it can hold the installer in an open there
    // without touching anything else; readable and searchable by the
    // student account.
    ASSERT_EQ(mount("lumova-lifecycle", root.Path().c_str(), "tmpfs", 0, "mode=0755"), 0) << strerror(errno);
    mounted = true;
    // The sound server runs outside the test's namespaces: the socket it
    // opens for the student lies where both see the same folder.
    chmod(soundFolder.Path().c_str(), 0755);
    for (const char* folder : {"home/Desktop", "tmp", "student-home"}) fs::create_directories(root / folder);
    chmod((root / "tmp").c_str(), 01777);
    chown((root / "student-home").c_str(), kStudent, kStudent);
    const std::pair<const char*, std::optional<std::string>> variables[] = {
        {"LUMOVA_REGISTRY_ROOT", (root / "registry").string()},
        {"LUMOVA_APPLICATIONS_DIR", (root / "applications").string()},
        {"LUMOVA_AUTOSTART_DIR", (root / "autostart").string()},
        {"HOME", (root / "home").string()},
        {"TMPDIR", (root / "tmp").string()},
        {"XDG_CONFIG_HOME", std::nullopt},
        {"XDG_DATA_HOME", std::nullopt},
        {"SUDO_UID", std::nullopt},
        {"PKEXEC_UID", std::nullopt}};
    for (const auto& [name, value] : variables)
      environment.push_back(std::make_unique<testing_support::ScopedVariable>(name, value));
  }

  void TearDown() override {
    for (pid_t pid : started) {
      if (ExitStatus(pid, 0) == -1) {
        kill(pid, SIGKILL);
        ExitStatus(pid, 5000);
      }
    }
    if (busPid > 0) kill(busPid, SIGTERM);
    if (!pulseModule.empty()) RunShell("pactl unload-module " + pulseModule + " 2>/dev/null");
    while (!environment.empty()) environment.pop_back();
    if (mounted) umount2(root.Path().c_str(), MNT_DETACH);
  }

  pid_t Start(const std::string& program, const std::vector<std::string>& args) {
    std::optional<pid_t> pid = process::Spawn(program, args);
    if (pid) started.push_back(*pid);
    return pid.value_or(-1);
  }

  fs::path Installed() const { return root / "opt/lumo/student"; }

  void Install();
  void CheckInstalledTree();
  void TakeAnExamAsAStudent();
  void Uninstall();
  void CheckNothingIsLeft();

  TempDir root;
  bool mounted = false;
  TempDir soundFolder;
  std::vector<pid_t> started;
  pid_t busPid = -1;
  std::string pulseModule;
  std::vector<std::unique_ptr<testing_support::ScopedVariable>> environment;
};

void InstallLifecycleTest::Install() {
  // Started by root, with the most closed umask there is.
  const mode_t previous = umask(077);
  pid_t installer = Start(PAPYRA_INSTALL, {});
  umask(previous);
  ASSERT_GT(installer, 0);
  const std::string window = testing_support::FindWindow(kInstallerTitle, "560x400", 60000);
  ASSERT_FALSE(window.empty()) << "no settings page";

  // The settings page: logo panel and brand name, the install button
  // disabled until the agreement is ticked.
  QImage settings = PaintedShot(window, "e2e_installer_settings", QPoint(280, 20));
  ASSERT_FALSE(settings.isNull());
  EXPECT_TRUE(Near(settings.pixelColor(280, 20), kHeaderBlue)) << "the logo panel";
  EXPECT_GT(testing_support::CountColour(settings, kWhite, QRect(200, 178, 160, 24), 30), 20) << "the brand name";
  EXPECT_FALSE(Near(settings.pixelColor(200, 290), kSkinBlue)) << "the install button waits for the agreement";
  EXPECT_FALSE(Near(settings.pixelColor(25, 374), kSkinBlue)) << "the agreement is not ticked";
  EXPECT_GT(DarkPixels(settings, QRect(35, 364, 75, 20)), 20) << "阅读并同意";
  Click(window, 25, 374);  // "阅读并同意"
  QImage agreed = ShotWhen(window, "e2e_installer_agreed", [](const QImage& image) {
    return Near(image.pixelColor(25, 374), kSkinBlue) && Near(image.pixelColor(200, 290), kSkinBlue);
  });
  EXPECT_TRUE(Near(agreed.pixelColor(25, 374), kSkinBlue)) << "ticked";
  EXPECT_TRUE(Near(agreed.pixelColor(200, 290), kSkinBlue)) << "the install button is enabled now";

  // The licence window over it, a tool window with the skin's scroll bar.
  Click(window, 175, 374);  // "软件许可使用协议"
  std::string licence;
  Eventually(
      [&] {
        std::string ids = RunShell("xdotool search --onlyvisible --pid " + std::to_string(installer) + " 2>/dev/null");
        for (std::size_t start = 0; start < ids.size();) {
          std::size_t stop = ids.find('\n', start);
          std::string id = ids.substr(start, stop - start);
          start = stop == std::string::npos ? ids.size() : stop + 1;
          if (!id.empty() && Geometry(id) == "560x540") licence = id;
        }
        return !licence.empty();
      },
      15000);
  ASSERT_FALSE(licence.empty()) << "no licence window";
  QImage licenceShot = ShotWhen(licence, "e2e_installer_licence",
                                [](const QImage& image) { return DarkPixels(image, QRect(10, 35, 530, 480)) > 500; });
  EXPECT_TRUE(Near(licenceShot.pixelColor(560 - 8, 300), QColor(240, 240, 240), 2)) << "the scroll bar's track";
  EXPECT_TRUE(Near(licenceShot.pixelColor(100, 300), kWhite, 0)) << "the text's white page";
  EXPECT_GT(DarkPixels(licenceShot, QRect(10, 35, 530, 480)), 500) << "the licence text";
  EXPECT_NE(RunShell("xprop -id " + licence + " _NET_WM_STATE").find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos);
  Click(licence, 560 - 15, 15);  // its close button
  ASSERT_TRUE(Eventually([&] { return Geometry(licence).empty(); }, 10000)) << "the licence window stays";

  // The options: the folder typed into the path edit, auto-start chosen.
  Click(window, 470, 374);  // "自定义选项"
  ASSERT_TRUE(WaitForSize(window, "560x540", 10000));
  Click(window, 120, 365);
  RunShell("xdotool key --clearmodifiers ctrl+a");
  testing_support::TypeText((root / "opt/lumo").string());
  Click(window, 60, 456);  // "开机自动启动"
  QImage options = ShotWhen(window, "e2e_installer_options", [](const QImage& image) {
    return DarkPixels(image, QRect(55, 355, 340, 20)) > 100 && Near(image.pixelColor(60, 456), kSkinBlue);
  });
  EXPECT_GT(DarkPixels(options, QRect(55, 355, 340, 20)), 100) << "the folder typed";
  EXPECT_TRUE(Near(options.pixelColor(60, 415), kSkinBlue)) << "the desktop link is ticked";
  EXPECT_TRUE(Near(options.pixelColor(265, 415), kWhite)) << "quick launch is not";
  EXPECT_TRUE(Near(options.pixelColor(60, 456), kSkinBlue)) << "auto-start is ticked";

  // Installing: the progress page, held still for its picture - the
  // installer waits in the open of a file some way into its payload until
  // the picture is taken, however fast it installs - then the finish page.
  OpenHold hold;
  ASSERT_TRUE(hold.Start(root.Path(), installer, Installed(), kHeldPayloadFile)) << "no fanotify";
  Click(window, 280, 290);  // "立即安装"
  ASSERT_TRUE(hold.WaitHeld(60000)) << "the installation never reached its payload";
  ASSERT_TRUE(WaitForSize(window, "560x460", 10000)) << "no progress page";
  QImage progress;
  Eventually(
      [&] {
        progress = Shot(window, "e2e_installer_progress");
        return Near(progress.pixelColor(21, 411), kSkinBlue);
      },
      10000);
  hold.Release();
  EXPECT_TRUE(Near(progress.pixelColor(21, 411), kSkinBlue)) << "the progress bar's fill";
  EXPECT_GT(DarkPixels(progress, QRect(20, 424, 70, 16)), 20) << "正在安装...";
  EXPECT_GT(DarkPixels(progress, QRect(480, 424, 60, 16)), 10) << "the percentage";
  ASSERT_TRUE(WaitForSize(window, "560x350", 120000)) << "no finish page";
  QImage finished = ShotWhen(window, "e2e_installer_finished",
                             [](const QImage& image) { return Near(image.pixelColor(200, 290), kSkinBlue); });
  EXPECT_TRUE(Near(finished.pixelColor(280, 20), kHeaderBlue)) << "the logo panel";
  EXPECT_GT(testing_support::CountColour(finished, kWhite, QRect(230, 280, 100, 22), 30), 20) << "完成安装";
  EXPECT_TRUE(Near(finished.pixelColor(200, 290), kSkinBlue)) << "the finish button";
  Click(window, 280, 290);  // "完成安装"
  EXPECT_EQ(ExitStatus(installer, 20000), 0);
}

// The run path of every installed program and library is the installed
// folder alone; what runs is root's and closed to others; the folders the
// client writes in beside itself take a folder of each student's own.
void InstallLifecycleTest::CheckInstalledTree() {
  const std::string build = testing_support::BuildPath("").string();
  for (const char* program :
       {"Lumova", "libWebvane.so", "libWebvaneEngine.so", "Update", "libUpdateWindow.so", "Uninstall", "quitlumo"}) {
    SCOPED_TRACE(program);
    std::string dynamic = RunShell("readelf -d '" + (Installed() / program).string() + "'");
    EXPECT_NE(dynamic.find("(RUNPATH)            Library runpath: [$ORIGIN]\n"), std::string::npos) << dynamic;
    EXPECT_EQ(dynamic.find("(RPATH)"), std::string::npos) << dynamic;
    EXPECT_EQ(dynamic.find(build), std::string::npos) << dynamic;
  }
  std::string libraries = RunShell("ldd '" + (Installed() / "Lumova").string() + "'");
  EXPECT_NE(libraries.find("libWebvane.so => " + (Installed() / "libWebvane.so").string()), std::string::npos)
      << libraries;

  struct Expected {
    const char* path;
    mode_t mode;
  } expected[] = {
      {"", 0755},
      {"Lumova", 0755},
      {"libWebvane.so", 0755},
      {"libWebvaneEngine.so", 0755},
      {"Update", 0755},
      {"libUpdateWindow.so", 0755},
      {"Uninstall", 0755},
      {"quitlumo", 0755},
      {"ClientSettings.json", 0644},
      {"LogConfig.txt", 0644},
      {"test.mp3", 0644},
      {"Html", 0755},
      {"Html/student", 0755},
      {"Html/student/waiting.html", 0644},
      {"Html/student/exam.html", 0644},
      {"Html/student/js", 0755},
      {"skin/Images1", 0755},
      {"skin/Images1/rilibg.png", 0644},
      {"Audio", 01733},
      {"Down", 01733},
      {"examdata", 01733},
      {"NetImg", 01733},
      {"Log", 01733},
      {"Html/student/data", 01733},
      {"ProxyConfigInfo.json", 0644},
  };
  for (const Expected& e : expected) {
    Stat st = StatOf(Installed() / e.path);
    EXPECT_TRUE(st.exists) << e.path;
    EXPECT_EQ(st.uid, 0u) << e.path;
    EXPECT_EQ(st.mode, e.mode) << e.path;
  }
  for (const char* shared : {"ConfigInfo.json", "my.wav"}) {
    EXPECT_FALSE(StatOf(Installed() / shared).exists) << shared << ": each student has his own";
  }
  EXPECT_EQ(StatOf(root / "opt").mode, 0755u) << "a folder the installer made for the chosen path";
  EXPECT_EQ(testing_support::ReadBytes(Installed() / "LogConfig.txt"), "");

  // Registered, with its links and auto-start entry.
  EXPECT_EQ(RegistryText(kUninstallEntry, u"InstallPath"), Installed().string());
  EXPECT_EQ(RegistryText(kUninstallEntry, u"UninstallString"), (Installed() / "Uninstall").string());
  EXPECT_EQ(RegistryText(registry::kRunKeyPath, u"student"), (Installed() / "Lumova").string());
  EXPECT_TRUE(fs::exists(root / "home/Desktop/Lumo考试.desktop"));
  EXPECT_TRUE(fs::exists(root / "applications/Lumo考试/卸载Lumo考试.desktop"));
  EXPECT_NE(testing_support::ReadBytes(root / "autostart/lumova-run-student.desktop").find(Installed().string()),
            std::string::npos);
}
// Saves the "voice" part of the first recording upload among the
// simulator's requests (`requests`, its JSON) to `mp3`; prints its size.
const char kVoiceOfFirstUpload[] = R"(
import base64, json, sys
for request in json.load(open(sys.argv[1])):
    if request["path"] != "/proxy/listenfile/correct":
        continue
    kind = dict((k.lower(), v) for k, v in request["headers"])["content-type"]
    boundary = kind.split("boundary=", 1)[1].strip('"').encode()
    for part in base64.b64decode(request["body_base64"]).split(b"--" + boundary):
        head, _, data = part.partition(b"\r\n\r\n")
        if b'name="voice"' in head:
            open(sys.argv[2], "wb").write(data[:-2])
            print(len(data) - 2)
            sys.exit(0)
print(0)
)";

// A student account starts the installed client with its number on the
// command line (the way a classroom's launcher does: it logs in at once),
// starts the exam and speaks the first answer; the recording arrives at the
// invigilator machine as an MP3. The installed quitlumo then ends the client.
void InstallLifecycleTest::TakeAnExamAsAStudent() {
  testing_support::InvigilatorSim sim;
  // Pointing the machine at the invigilator: root edits the installed
  // settings, which keep their owner and rights.
  std::ofstream(Installed() / "ProxyConfigInfo.json", std::ios::trunc)
      << R"({"ServerAPIIP":"127.0.0.1","ServerAPIPort":")" << sim.PortText() << R"("})";

  // The student's own session bus and a sound server socket open to them.
  const fs::path home = root / "student-home";
  fs::create_directories(home / "run");
  chown((home / "run").c_str(), kStudent, kStudent);
  chmod((home / "run").c_str(), 0700);
  const std::string asStudent = "setpriv --reuid=65534 --regid=65534 --clear-groups env -i HOME=" + home.string() +
                                " XDG_RUNTIME_DIR=" + (home / "run").string() + " ";
  busPid = std::atoi(
      RunShell(asStudent + "dbus-daemon --session --fork --print-pid --address=unix:path=" + (home / "bus").string())
          .c_str());
  ASSERT_GT(busPid, 0) << "no session bus for the student";
  pulseModule = Trimmed(RunShell("pactl load-module module-native-protocol-unix auth-anonymous=1 socket=" +
                                 (soundFolder / "pulse").string()));
  ASSERT_FALSE(pulseModule.empty());

  const char* display = std::getenv("DISPLAY");
  pid_t client =
      Start("/usr/bin/setpriv",
            {"--reuid=65534", "--regid=65534", "--clear-groups", "env", "-i",
             std::string("DISPLAY=") + (display ? display : ""), "HOME=" + home.string(),
             "XDG_RUNTIME_DIR=" + (home / "run").string(), "PULSE_SERVER=unix:" + (soundFolder / "pulse").string(),
             "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home / "bus").string(), "QT_QPA_PLATFORM=xcb", "LANG=C.UTF-8",
             "ASAN_OPTIONS=new_delete_type_mismatch=0:detect_leaks=0", "UBSAN_OPTIONS=print_stacktrace=1",
             "QTWEBENGINE_DISABLE_SANDBOX=1", (Installed() / "Lumova").string(), "20230101"});
  ASSERT_GT(client, 0);
  ASSERT_TRUE(
      Eventually([&] { return sim.RequestsJson().find("/proxy/user/getUserWorks") != std::string::npos; }, 60000))
      << "the student was not logged in: " << sim.RequestsJson();

  // The exam: every button the pages offer is taken, and the microphone
  // speaks, until the first recording has arrived.
  testing_support::MicrophoneSpeech speech("Good morning. My name is Tom.");
  bool uploaded = false;
  int pages = 0;
  Eventually(
      [&] {
        uploaded = sim.RequestsJson().find("/proxy/listenfile/correct") != std::string::npos;
        if (uploaded) return true;
        const QRect button = testing_support::WaitForPagePrimaryButton(1000);
        if (!button.isEmpty()) {
          if (pages++ == 0) testing_support::TakeScreen("e2e_student_exam_start");
          testing_support::ClickScreen(button.center().x(), button.center().y());
        }
        return false;
      },
      180000);
  // The page tells the student that the answer has arrived ("本题录音已上传"
  // on a green note).
  bool told = false;
  Eventually(
      [&] {
        QImage screen = testing_support::TakeScreen("e2e_student_exam_recorded");
        told = testing_support::CountColour(screen, QColor(230, 246, 236), testing_support::client_places::PageArea(),
                                            2) > 5000;
        return told;
      },
      uploaded ? 20000 : 0);
  EXPECT_TRUE(told) << "the page shows no upload";
  ASSERT_TRUE(uploaded) << "no recording arrived: " << sim.RequestsJson() << "\nthe client's log:\n"
                        << RunShell("tail -n 60 '" +
                                    testing_support::StudentFolder(Installed(), "Log", kStudent).string() +
                                    "'/*.txt 2>&1")
                        << "\nthe client " << (kill(client, 0) == 0 ? "runs" : "is gone");
  EXPECT_GT(pages, 0) << "the exam pages never offered a button";
  testing_support::WriteBytes(root / "requests.json", sim.RequestsJson());
  testing_support::WriteBytes(root / "voice.py", kVoiceOfFirstUpload);
  const int voiceBytes =
      std::atoi(RunShell("python3 '" + (root / "voice.py").string() + "' '" + (root / "requests.json").string() +
                         "' '" + (root / "voice.mp3").string() + "'")
                    .c_str());
  EXPECT_GT(voiceBytes, 1000);
  std::string decoded = RunShell("mpg123 -q -w '" + (root / "voice.wav").string() + "' '" +
                                 (root / "voice.mp3").string() + "' 2>&1 && echo decoded");
  EXPECT_NE(decoded.find("decoded"), std::string::npos) << decoded;
  EXPECT_GT(fs::file_size(root / "voice.wav"), 16000u) << "half a second of speech at least";

  // What the student's client wrote is the student's alone, in his own
  // folders: the package, the unpacked work with its progress, the log, the
  // settings. (The answer's recording left Audio once it had arrived.)
  for (const char* folder : {"examdata", "Html/student/data", "Log", "Audio"}) {
    const Stat own = StatOf(testing_support::StudentFolder(Installed(), folder, kStudent));
    EXPECT_EQ(own.uid, kStudent) << folder;
    EXPECT_EQ(own.mode, 0700u) << folder;
  }
  const fs::path data = testing_support::StudentFolder(Installed(), "Html/student/data", kStudent);
  EXPECT_EQ(StatOf(testing_support::StudentFolder(Installed(), "examdata", kStudent) / "exam_1001.zip").uid, kStudent);
  EXPECT_EQ(StatOf(data / "1001/P1001/12/10/1001-progresscache.js").uid, kStudent);
  EXPECT_EQ(StatOf(data / "1001/P1001/12/10/exam_1001/main.json").uid, kStudent);
  bool logFound = false;
  for (const auto& entry : fs::directory_iterator(testing_support::StudentFolder(Installed(), "Log", kStudent))) {
    const Stat log = StatOf(entry.path());
    logFound = log.uid == kStudent && log.mode == 0600;
  }
  EXPECT_TRUE(logFound) << "the client's log, the student's alone";
  const Stat settings = StatOf(testing_support::StudentFolder(Installed(), "Audio", kStudent) / "ConfigInfo.json");
  EXPECT_EQ(settings.uid, kStudent) << "the student's client saved its logins";
  EXPECT_EQ(settings.mode, 0600u);

  // The installed terminator ends the client.
  pid_t terminator = Start((Installed() / "quitlumo").string(), {});
  EXPECT_EQ(ExitStatus(terminator, 30000), 0);
  EXPECT_EQ(ExitStatus(client, 20000), 189) << "ended with 1981";
}
// The installed Uninstall, started by root from the installation, goes on
// from its copy and is driven through its three pages.
void InstallLifecycleTest::Uninstall() {
  pid_t installed = Start((Installed() / "Uninstall").string(), {});
  ASSERT_GT(installed, 0);
  EXPECT_EQ(ExitStatus(installed, 30000), 0) << "the installed program hands over to its copy";
  const std::string window = testing_support::FindWindow(kUninstallerTitle, "560x400", 60000);
  ASSERT_FALSE(window.empty()) << "no uninstall wizard";
  const pid_t copy = std::atoi(RunShell("xdotool getwindowpid " + window).c_str());
  ASSERT_GT(copy, 0);
  EXPECT_EQ(process::ExecutableNameOf(copy), "Uninstall");
  const std::string copyPath = RunShell("readlink /proc/" + std::to_string(copy) + "/exe");
  EXPECT_EQ(copyPath.rfind((root / "tmp/lumova-uninstall.").string(), 0), 0u) << copyPath;

  // The question, with its two buttons.
  QImage confirm = PaintedShot(window, "e2e_uninstaller_confirm", QPoint(280, 20));
  EXPECT_GT(DarkPixels(confirm, QRect(150, 265, 260, 30)), 100) << "您确定要卸载Lumova吗?";
  EXPECT_TRUE(Near(confirm.pixelColor(300, 330), kSkinBlue, 12)) << "the blue no button";
  EXPECT_TRUE(Near(confirm.pixelColor(110, 330), kWhite, 12)) << "the white yes button";
  Click(window, 185, 346);  // "残忍卸载(Y)"

  // The location: the installed folder, and the start button.
  QImage location = ShotWhen(window, "e2e_uninstaller_location",
                             [](const QImage& image) { return Near(image.pixelColor(230, 361), kSkinBlue, 12); });
  EXPECT_GT(DarkPixels(location, QRect(55, 245, 80, 20)), 30) << "软件位置：";
  EXPECT_GT(testing_support::CountColour(location, QColor(0x99, 0x99, 0x99), QRect(57, 274, 440, 20), 60), 50)
      << "the folder in the disabled edit";
  EXPECT_TRUE(Near(location.pixelColor(230, 361), kSkinBlue, 12)) << "开始卸载";
  Click(window, 280, 361);  // "开始卸载"

  // The progress page, at its end: "卸载完毕" and the confirm button only.
  QImage done;
  ASSERT_TRUE(Eventually(
      [&] {
        done = Shot(window, "e2e_uninstaller_done");
        return Near(done.pixelColor(230, 351), kSkinBlue, 12);
      },
      120000))
      << "the removal did not end";
  EXPECT_GT(DarkPixels(done, QRect(230, 280, 100, 28)), 100) << "卸载完毕";
  EXPECT_EQ(DarkPixels(done, QRect(55, 245, 170, 85)), 0) << "no progress texts left";
  Click(window, 280, 351);  // "确  定"
  EXPECT_TRUE(testing_support::WaitUntilGone(copy, 20000));
}

// Nothing of the installation is left: files, links, the menu folder, the
// registry entries, the autostart entry, the uninstaller's copy.
void InstallLifecycleTest::CheckNothingIsLeft() {
  EXPECT_FALSE(fs::exists(Installed()));
  EXPECT_FALSE(fs::exists(root / "home/Desktop/Lumo考试.desktop"));
  EXPECT_FALSE(fs::exists(root / "applications/Lumo考试"));
  EXPECT_EQ(RegistryText(kUninstallEntry, u"InstallPath"), "<no key>");
  EXPECT_EQ(RegistryText(registry::kRunKeyPath, u"student"), "<no value>");
  EXPECT_FALSE(fs::exists(root / "autostart/lumova-run-student.desktop"));
  std::string left;
  for (const auto& entry : fs::directory_iterator(root / "tmp")) left += entry.path().filename().string() + " ";
  EXPECT_EQ(left, "") << "the temporary folder";
}

TEST_F(InstallLifecycleTest, InstallTakeAnExamAsAStudentAndUninstall) {
  if (geteuid() != 0) GTEST_SKIP() << "the setup programs run as root, and the test acts as a student account";
  ASSERT_NO_FATAL_FAILURE(Install());
  ASSERT_NO_FATAL_FAILURE(CheckInstalledTree());
  ASSERT_NO_FATAL_FAILURE(TakeAnExamAsAStudent());
  ASSERT_NO_FATAL_FAILURE(Uninstall());
  CheckNothingIsLeft();
}

}  // namespace
