/*
 * Checks what ClassifyOpenTarget lets through. Only http and https addresses with a host, and
 * absolute paths to existing documents that cannot run, are opened. Files that could run are
 * refused whatever their name, judged by execute permission, ELF bytes, shebang lines, desktop
 * entries and Windows executables. A symlink named .txt that points to a program is refused too.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "browser/client/DocumentOpener.h"
#include "tests/support/TempDir.h"

namespace {

using Kind = webvane::OpenTarget::Kind;
using webvane::ClassifyOpenTarget;

TEST(DocumentOpenerTest, OnlyWebAddressesAndDocumentsThatCannotRunAreOpened) {
  testing_support::TempDir dir;
  namespace fs = std::filesystem;
  // The executable flag gives the owner read, write and execute; otherwise only read and write.
  const auto make = [&dir](const std::string& name, const std::string& bytes, bool executable = false) {
    testing_support::WriteBytes(dir / name, bytes);
    fs::permissions(dir / name, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    return QString::fromStdString((dir / name).string());
  };
  const QString pdf = make("说明.pdf", "%PDF-1.4\n");
  const QString text = make("notes.txt", "plain words\n");
  const QString program = make("tool",
                               "\x7f"
                               "ELF\x02\x01\x01",
                               true);
  const QString script = make("run.sh", "#!/bin/sh\necho hi\n");
  // Without an extension the file is only recognisable as a script by its first line.
  const QString shebang = make("notes", "#!/bin/sh\nrm -rf ~\n");
  const QString launcher = make("app.desktop", "[Desktop Entry]\nType=Application\nExec=xterm\n");
  const QString windows = make("setup.exe", "MZ");
  fs::create_symlink(dir / "tool", dir / "innocent.txt");
  const QString link = QString::fromStdString((dir / "innocent.txt").string());
  // An absolute path written with backslashes is still taken as a document.
  QString backslashed = text;
  backslashed.replace('/', '\\');

  const struct {
    QString target;
    Kind kind;
  } cases[] = {
      {"http://example.com/a?b=1", Kind::WebAddress},
      {"HTTPS://example.com/", Kind::WebAddress},
      {pdf, Kind::Document},
      {text, Kind::Document},
      {"file://" + text, Kind::Document},
      {backslashed, Kind::Document},
      {program, Kind::Refused},
      {script, Kind::Refused},
      {shebang, Kind::Refused},
      {launcher, Kind::Refused},
      {windows, Kind::Refused},
      {link, Kind::Refused},
      {"notes.txt", Kind::Refused},
      {"C:\\docs\\a.pdf", Kind::Refused},
      {"-h", Kind::Refused},
      {"", Kind::Refused},
      {"javascript:alert(1)", Kind::Refused},
      {"ftp://example.com/x.pdf", Kind::Refused},
      {"http:///nohost", Kind::Refused},
      {QString::fromStdString((dir / "missing.pdf").string()), Kind::Refused},
      {QString::fromStdString(dir.Path().string()), Kind::Refused},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyOpenTarget(c.target).kind, c.kind) << c.target.toStdString();
  }
  // A file URL is handed on as its plain local path.
  EXPECT_EQ(ClassifyOpenTarget("file://" + text).argument, text);
}

}  // namespace
