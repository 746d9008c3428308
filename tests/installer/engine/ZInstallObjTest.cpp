/*
 * Runs the installation engine end to end and checks what it leaves behind. Each test builds a
 * ZInstallObj from the shipped names and a payload module, sets its desktop, quick-launch and
 * auto-start options, starts it on the fixture's window and waits for a done message. It then
 * checks the unpacked tree, the uninstall entry, the links, the run value, and file modes and
 * owners. A failed run's text comes from the text handoff table, using the key carried in the done
 * message's lParam. The tests that need root skip when not run as root.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "foundation/handoff/TextHandoffTable.h"

#include "installer/engine/InstallMessages.h"
#include "installer/engine/ZInstallObj.h"
#include "installer/registry/InstalledProduct.h"
#include "platform/registry/RegistryKey.h"
#include "platform/registry/RunKeyMirror.h"
#include "platform/resource/Resources.h"
#include "tests/installer/SetupTestFixture.h"
#include "tests/support/TestAccount.h"

using namespace setup_testing;
using testing_support::PathText;
using testing_support::ReadBytes;
using testing_support::RunShell;

namespace {

// Entries of the good payload, in archive order: true for files.
const std::vector<bool> kGoodEntryIsFile = {false, true, true, true, false, false, false, false, true, true, true};

// Each Install call adds at most one entry to m_notices, so a test clears it before each case and
// compares the whole vector.
class ZInstallObjTest : public SetupTestFixture {
 protected:
  // Runs one installation into `folder` and waits for its end.
  void Install(const std::filesystem::path& folder, const char* payload = "payload_good", int desktop = 1,
               int quickLaunch = 1, int autoStart = 1) {
    // Converts the path to text so both overloads share one installation routine.
    Install(PathText(folder), payload, desktop, quickLaunch, autoStart);
  }
  // The failure texts of done messages land in m_notices.
  void Install(const CString& folder, const char* payload = "payload_good", int desktop = 1, int quickLaunch = 1,
               int autoStart = 1) {
    // A new engine is built for every call, because a single engine ignores any Start after its
    // first (see AnEngineInstallsOnlyOnce).
    ZInstallObj engine(ShippedNames(), resource::ModuleByName(payload));
    engine.createDesktopLink = desktop;
    engine.addQuickLaunch = quickLaunch;
    engine.autoStart = autoStart;
    // Counts done messages before starting, so waiting for one more also works when a test
    // installs repeatedly into the same log.
    int before = Count(WM_INSTALL_DONE);
    engine.Start(folder, m_window);
    ASSERT_TRUE(WaitForMessages(WM_INSTALL_DONE, before + 1));
    const Message done = Messages(WM_INSTALL_DONE).back();
    if (done.wParam == kInstallFailed) {
      CString text;
      // Take both reads and consumes the text; a key that is not in the table fails this
      // expectation.
      EXPECT_TRUE(TheTextHandoffTable().Take(static_cast<int>(done.lParam), text));
      m_notices.push_back(text::Utf8FromCString(text));
    } else {
      // A success must carry wParam 0 and lParam 0.
      EXPECT_EQ(done, (Message{WM_INSTALL_DONE, 0, 0}));
    }
  }

  bool EntryExists() {
    registry::RegistryKey key;
    return key.Open(registry::Hive::LocalMachine, UninstallEntryPath(u"student")).Ok();
  }

  static mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    // Uses lstat so a symbolic link reports its own mode and is never followed. The mask 07777
    // keeps the permission, setuid, setgid and sticky bits and drops the file type. A missing path
    // yields 0, which matches no expected mode.
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
  }

  CString EntryValue(const CString& name) {
    registry::RegistryKey key;
    registry::RegistryValue value;
    // A missing entry or value gives a marker text, so the comparison fails visibly instead of
    // matching an empty string.
    if (!key.Open(registry::Hive::LocalMachine, UninstallEntryPath(u"student")) || !key.QueryValue(name, value)) {
      return u"<missing>";
    }
    return registry::TextOfValueBytes(value.data);
  }

  static bool IsExecutable(const std::filesystem::path& path) {
    struct stat st {};
    // Uses stat, which follows links, and tests only the owner's execute bit.
    return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IXUSR);
  }

  std::vector<std::string> m_notices;
};

TEST_F(ZInstallObjTest, InstallsTheTreeIntoTheProjectFolderAndRegistersIt) {
  auto chosen = m_dir / "apps dir";  // need not exist beforehand
  Install(chosen);
  auto installed = chosen / "student";
  std::string program = (installed / "Lumova").string();

  EXPECT_TRUE(IsExecutable(installed / "Lumova"));
  EXPECT_TRUE(IsExecutable(installed / "Uninstall"));
  EXPECT_EQ(ReadBytes(installed / "LogConfig.txt"), "");
  EXPECT_TRUE(std::filesystem::is_directory(installed / "Audio"));
  EXPECT_TRUE(std::filesystem::is_directory(installed / "Html/student/data"));
  EXPECT_EQ(ReadBytes(installed / "ProxyConfigInfo.json"), "{\"ServerAPIPort\":\"8080\"}");

  // One progress message per file, with the number of entries done so far.
  std::vector<Message> expected;
  // There are 11 entries, and files sit at indexes 1–3 and 8–10. The expected messages are
  // therefore (2,11), (3,11), (4,11), (9,11), (10,11), (11,11): folders produce no message but
  // still advance the count.
  const LPARAM count = static_cast<LPARAM>(kGoodEntryIsFile.size());
  for (size_t i = 0; i < kGoodEntryIsFile.size(); ++i) {
    if (kGoodEntryIsFile[i]) expected.push_back({WM_INSTALL_PROGRESS, static_cast<WPARAM>(i + 1), count});
  }
  EXPECT_EQ(Messages(WM_INSTALL_PROGRESS), expected);
  EXPECT_EQ(m_messages.back(), (Message{WM_INSTALL_DONE, 0, 0}));

  EXPECT_EQ(EntryValue(u"DisplayName"), CString(u"Lumova"));
  EXPECT_EQ(EntryValue(u"Publisher"), CString(u"Lumova"));
  EXPECT_EQ(EntryValue(u"InstallPath"), PathText(installed));
  EXPECT_EQ(EntryValue(u"DisplayIcon"), PathText(installed / "Lumova"));
  EXPECT_EQ(EntryValue(u"UninstallString"), PathText(installed / "Uninstall"));
  EXPECT_EQ(EntryValue(u"DisplayVersion"), CString(u"1.03.055.00"));
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::string date = text::Utf8FromCString(EntryValue(u"InstallDate"));
  // Six fields plus a length of 19 pin the form "YYYY-MM-DD hh:mm:ss": 4+1+2+1+2+1+2+1+2+1+2 = 19.
  EXPECT_EQ(std::sscanf(date.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second), 6);
  EXPECT_EQ(date.size(), 19u) << date;
  registry::RegistryKey key;
  registry::RegistryValue size;
  ASSERT_TRUE(key.Open(registry::Hive::LocalMachine, UninstallEntryPath(u"student")));
  ASSERT_TRUE(key.QueryValue(u"EstimatedSize", size));
  EXPECT_EQ(size.type, REG_QWORD);
  std::uintmax_t unpacked = 0;
  for (auto& entry : std::filesystem::recursive_directory_iterator(installed)) {
    std::string name = entry.path().filename().string();
    // The size counts only unpacked regular files. The desktop link copied into the folder and the
    // install marker file are left out, because the installer writes them and they are not in the
    // payload.
    if (entry.is_regular_file() && name != "Lumo考试.desktop" && name != ".PapyraInstall")
      unpacked += entry.file_size();
  }
  EXPECT_EQ(size.data, registry::QwordValueBytes(unpacked));

  // The links, all starting the installed program and showing the
  // installed icon.
  for (auto link :
       {Desktop() / "Lumo考试.desktop", Programs() / "Lumo考试/Lumo考试.desktop", installed / "Lumo考试.desktop",
        Programs() / "Lumo考试/卸载Lumo考试.desktop", m_dir / "autostart/lumova-run-student.desktop"}) {
    ASSERT_TRUE(std::filesystem::exists(link)) << link;
    int status = -1;
    // desktop-file-validate exits 0 only for a well-formed entry; its output is kept to explain a
    // failure.
    std::string report = RunShell("desktop-file-validate '" + link.string() + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(ReadBytes(link).find("\nIcon=" + (installed / "icon.png").string() + "\n"), std::string::npos) << link;
  }
  EXPECT_NE(ReadBytes(Desktop() / "Lumo考试.desktop").find("Exec=\"" + program + "\"\n"), std::string::npos);
  EXPECT_NE(
      ReadBytes(Programs() / "Lumo考试/卸载Lumo考试.desktop").find("Exec=\"" + (installed / "Uninstall").string()),
      std::string::npos);

  // The auto-start value and its autostart entry.
  registry::RegistryKey run;
  registry::RegistryValue value;
  ASSERT_TRUE(run.Open(registry::Hive::LocalMachine, registry::kRunKeyPath));
  ASSERT_TRUE(run.QueryValue(u"student", value));
  EXPECT_EQ(registry::TextOfValueBytes(value.data), PathText(installed / "Lumova"));
  EXPECT_NE(ReadBytes(m_dir / "autostart/lumova-run-student.desktop").find("Exec=\"" + program + "\""),
            std::string::npos);
  EXPECT_TRUE(m_notices.empty());
}

TEST_F(ZInstallObjTest, AnEngineInstallsOnlyOnce) {
  ZInstallObj engine(ShippedNames(), resource::ModuleByName("payload_good"));
  // The first folder ends with a slash; InstallFolder shows the slash is dropped before the
  // project name is appended. The second Start must be ignored and create nothing.
  engine.Start(PathText(m_dir / "first/"), m_window);
  engine.Start(PathText(m_dir / "second"), m_window);
  ASSERT_TRUE(WaitForMessages(WM_INSTALL_DONE));
  // Pumps events for 0.3 s so that a second done message, if one were sent, would be counted.
  testing_support::ProcessEventsFor(300);  // no second end comes in 0.3 s
  EXPECT_EQ(Count(WM_INSTALL_DONE), 1);
  EXPECT_EQ(engine.InstallFolder(), PathText(m_dir / "first/student"));
  EXPECT_FALSE(std::filesystem::exists(m_dir / "second"));
}

TEST_F(ZInstallObjTest, ASecondInstallationOverwritesFilesAndFollowsTheNewOptions) {
  Install(m_dir / "apps");
  testing_support::WriteBytes(m_dir / "apps/student/ProxyConfigInfo.json", "edited");
  // Every option is off, so the run value and autostart entry from the first run must be removed
  // rather than just left in place.
  Install(m_dir / "apps", "payload_good", 0, 0, 0);
  EXPECT_EQ(ReadBytes(m_dir / "apps/student/ProxyConfigInfo.json"), "{\"ServerAPIPort\":\"8080\"}");
  registry::RegistryKey run;
  registry::RegistryValue value;
  ASSERT_TRUE(run.Open(registry::Hive::LocalMachine, registry::kRunKeyPath));
  EXPECT_EQ(run.QueryValue(u"student", value).error, ENOENT);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "autostart/lumova-run-student.desktop"));
  // The links of the first run stay; nothing made the quick-launch link anew.
  EXPECT_TRUE(std::filesystem::exists(Desktop() / "Lumo考试.desktop"));
  // Six file entries per run, and two runs, give 12 progress messages.
  EXPECT_EQ(Messages(WM_INSTALL_PROGRESS).size(), 12u);  // six files, twice
}

TEST_F(ZInstallObjTest, RefusedOrMissingPayloadsUnpackNothingAndRegisterNothing) {
  // Every case must end with the same corrupt-package text: a payload the engine refuses, one
  // holding a link, and a module that does not exist.
  for (const char* payload : {"payload_unsafe", "payload_symlink", "no_such_module"}) {
    SCOPED_TRACE(payload);
    m_notices.clear();
    auto chosen = m_dir / payload / "apps";
    Install(chosen, payload);
    EXPECT_FALSE(std::filesystem::exists(chosen / "student/ok.txt"));
    // The file that would land outside the chosen folder is looked for one level above it.
    EXPECT_FALSE(std::filesystem::exists(m_dir / payload / "escape.txt"));
    EXPECT_FALSE(std::filesystem::exists(chosen / "student/passwd"));
    EXPECT_EQ(m_notices, std::vector<std::string>{"安装包已损坏，无法安装"});
    EXPECT_FALSE(EntryExists());
    EXPECT_FALSE(std::filesystem::exists(Programs() / "Lumo考试"));
  }
  // Checked once after the loop: none of the three payloads may send any progress at all.
  EXPECT_TRUE(Messages(WM_INSTALL_PROGRESS).empty());
}

// A folder that cannot be created - inside the tree, the chosen folder itself,
// or a parent of it - stops the installation: the window is told the Part's
// text, and no entry, link or auto-start value points at a missing program.
TEST_F(ZInstallObjTest, AFolderThatCannotBeCreatedFailsTheInstallationWithNothingRegistered) {
  // A regular file named Html blocks the folder the tree needs, so the files unpacked before it
  // are expected to stay.
  testing_support::WriteBytes(m_dir / "blocked/student/Html", "a file where a folder belongs");
  testing_support::WriteBytes(m_dir / "file", "a file where a parent folder belongs");
  testing_support::WriteBytes(m_dir / "chosen-file", "a file where the chosen folder belongs");
  struct Case {
    std::filesystem::path chosen;
    std::filesystem::path failed;  // the folder the text names
    int progress;                  // files unpacked before the failure
  } cases[] = {
      {m_dir / "blocked", m_dir / "blocked/student/Html", 3},
      {m_dir / "file/apps", m_dir / "file/apps", 0},
      {m_dir / "chosen-file", m_dir / "chosen-file", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    m_notices.clear();
    // The message log is cleared too, so each case's progress count covers only its own run.
    m_messages.clear();
    Install(c.chosen);
    EXPECT_EQ(m_notices, std::vector<std::string>{"创建文件夹:" + c.failed.string() + " 失败"});
    EXPECT_EQ(Messages(WM_INSTALL_PROGRESS).size(), static_cast<size_t>(c.progress));
    EXPECT_FALSE(EntryExists());
    EXPECT_FALSE(std::filesystem::exists(Desktop() / "Lumo考试.desktop"));
    EXPECT_FALSE(std::filesystem::exists(Programs() / "Lumo考试"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "autostart/lumova-run-student.desktop"));
  }
  // Nothing is rolled back: what was unpacked before the failure is still there.
  EXPECT_TRUE(std::filesystem::exists(m_dir / "blocked/student/Lumova")) << "what was unpacked stays";
}

// Typed on the settings page, a relative folder is taken from the current
// folder and written and registered absolute.
TEST_F(ZInstallObjTest, ARelativeFolderBecomesAbsoluteBeforeAnythingIsWritten) {
  std::filesystem::create_directories(m_dir / "cwd");
  const std::filesystem::path before = std::filesystem::current_path();
  // The working folder is changed before Install and restored right after it, before any
  // expectation, so a failing check leaves the process's working folder as it was.
  std::filesystem::current_path(m_dir / "cwd");
  // "./apps/../lumo//" must resolve to cwd/lumo. No apps folder appears, which shows the path is
  // normalized lexically before anything is created.
  Install(CString(u"./apps/../lumo//"));
  std::filesystem::current_path(before);
  EXPECT_TRUE(std::filesystem::exists(m_dir / "cwd/lumo/student/Lumova"));
  EXPECT_EQ(EntryValue(u"InstallPath"), PathText(m_dir / "cwd/lumo/student"));
  EXPECT_EQ(EntryValue(u"UninstallString"), PathText(m_dir / "cwd/lumo/student/Uninstall"));
  EXPECT_FALSE(std::filesystem::exists(m_dir / "cwd/apps"));
}

// Whatever the umask, what runs or is loaded and the shipped settings are
// root's and writable by root only; the folders the client writes in are
// root's and closed to listing, each student working in his own folder
// there; no file is shared for writing.
TEST_F(ZInstallObjTest, TheInstalledTreeHasItsRightsWhateverTheUmask) {
  if (geteuid() != 0) GTEST_SKIP() << "the installer runs as root";
  // Under umask 077 any mode left to defaults would come out 0700. Expecting 0755 and 0644
  // therefore shows every mode is set explicitly.
  const mode_t previous = umask(077);
  Install(m_dir / "new/apps");
  umask(previous);
  auto installed = m_dir / "new/apps/student";
  struct Case {
    std::filesystem::path path;
    mode_t mode;
  } cases[] = {
      {m_dir / "new", 0755},
      {m_dir / "new/apps", 0755},
      {installed, 0755},
      {installed / "Lumova", 0755},
      {installed / "Uninstall", 0755},
      {installed / "LogConfig.txt", 0644},
      {installed / "Html", 0755},
      {installed / "Html/student", 0755},
      {installed / "Html/student/waiting.html", 0644},
      {installed / ".PapyraInstall", 0644},
      {installed / "Audio", 01733},
      {installed / "Html/student/data", 01733},
      {installed / "ProxyConfigInfo.json", 0644},
      {Programs() / "Lumo考试", 0755},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ModeOf(c.path), c.mode) << c.path;
    struct stat st {};
    ASSERT_EQ(lstat(c.path.c_str(), &st), 0) << c.path;
    EXPECT_EQ(st.st_uid, 0u) << c.path;
  }
  // These per-student files must not exist at the top of the tree.
  for (const char* shared : {"ConfigInfo.json", "my.wav"}) {
    EXPECT_FALSE(std::filesystem::exists(installed / shared)) << shared << ": each student has his own";
  }
  EXPECT_NE(ReadBytes(installed / ".PapyraInstall").find("\"InstallPath\" : \"" + installed.string() + "\""),
            std::string::npos);
}

// A second installation leaves what students wrote in their folders, and
// never writes below the folders they write in.
TEST_F(ZInstallObjTest, AReinstallationLeavesTheStudentsFilesAndTheirLinks) {
  Install(m_dir / "apps");
  auto installed = m_dir / "apps/student";
  std::filesystem::create_directories(installed / "Audio/u1001");
  // A folder limited to its owner, standing for a student's own folder, whose 0700 mode must
  // outlive the reinstall.
  std::filesystem::permissions(installed / "Audio/u1001", std::filesystem::perms::owner_all);
  testing_support::WriteBytes(installed / "Audio/u1001/answer.wav", "recorded");
  testing_support::WriteBytes(m_dir / "outside/keep.txt", "keep");
  // The outside file is 0400, so any chmod that followed the planted link would show as a changed
  // mode.
  std::filesystem::permissions(m_dir / "outside/keep.txt", std::filesystem::perms::owner_read);
  std::filesystem::create_symlink(m_dir / "outside/keep.txt", installed / "Audio/planted");
  Install(m_dir / "apps");
  EXPECT_EQ(ReadBytes(installed / "Audio/u1001/answer.wav"), "recorded");
  EXPECT_EQ(ModeOf(installed / "Audio/u1001"), 0700) << "the student's folder keeps its rights";
  EXPECT_EQ(ModeOf(m_dir / "outside/keep.txt"), 0400) << "a link is never followed";
}

// Run through pkexec by a student, the installer puts the student's links
// into the student's own folders as the student: a user-dirs.dirs naming a
// folder of root's, or a desktop that links to one, gets nothing there, and
// nothing of root's is made in the student's home.
TEST_F(ZInstallObjTest, ForAStudentTheLinksAreWrittenAsTheStudentAndOnlyWhereTheyMayWrite) {
  // Lets other users traverse the temporary folder, so the student account can reach its home
  // inside it.
  std::filesystem::permissions(m_dir.Path(), std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
  testing_support::TestAccount student("inst", m_dir / "student-home");
  if (!student.Made()) GTEST_SKIP() << "needs root to make a student account";
  const std::filesystem::path home = student.Home();
  std::filesystem::create_directories(m_dir / "rootonly");
  std::filesystem::permissions(m_dir / "rootonly", std::filesystem::perms::owner_all);
  std::filesystem::create_directories(m_dir / "system");
  // With PKEXEC_UID set, the installer treats the student as the invoking user.
  Set("PKEXEC_UID", std::to_string(student.Uid()));
  // lchown changes the owner of a link itself, not its target, so the planted Desktop link belongs
  // to the student.
  auto asStudent = [&](const std::filesystem::path& path) { lchown(path.c_str(), student.Uid(), student.Gid()); };
  struct Case {
    const char* setup;
    std::function<void()> prepare;
    std::filesystem::path desktopLink;  // where the link must be; empty: nowhere
  };
  // The cases run in order and share the home folder. The second reuses the .config made by the
  // first, and the third deletes user-dirs.dirs so that the default Desktop folder applies.
  const Case cases[] = {
      {"the desktop of the student's user-dirs.dirs",
       [&] {
         std::filesystem::create_directories(home / ".config");
         std::filesystem::create_directories(home / "桌面");
         testing_support::WriteBytes(home / ".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
         for (const char* made : {".config", ".config/user-dirs.dirs", "桌面"}) asStudent(home / made);
       },
       home / "桌面/Lumo考试.desktop"},
      {"user-dirs.dirs names a folder only root may enter",
       [&] {
         testing_support::WriteBytes(home / ".config/user-dirs.dirs",
                                     "XDG_DESKTOP_DIR=\"" + (m_dir / "rootonly").string() + "\"\n");
       },
       {}},
      {"the desktop links to a folder of root's",
       [&] {
         std::filesystem::remove(home / ".config/user-dirs.dirs");
         std::filesystem::create_symlink(m_dir / "system", home / "Desktop");
         asStudent(home / "Desktop");
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setup);
    c.prepare();
    Install(m_dir / "apps");
    // Both folders owned by root must stay empty in every case.
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "rootonly"));
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "system"));
    if (!c.desktopLink.empty()) {
      ASSERT_TRUE(std::filesystem::exists(c.desktopLink));
      EXPECT_NE(ReadBytes(c.desktopLink).find("Exec=\"" + (m_dir / "apps/student/Lumova").string()), std::string::npos);
    }
    // Every entry in the home, the links included, must be owned by the student, so nothing
    // created as root is left there.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
      struct stat st {};
      ASSERT_EQ(lstat(entry.path().c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, student.Uid()) << entry.path();
    }
  }
}

}  // namespace
