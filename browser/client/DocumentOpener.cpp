/*
 * Decides whether a page-supplied target may go to xdg-open, and starts it through the host.
 * ClassifyOpenTarget sorts the text into a web address, a local document or a refusal with its
 * reason. Paths and file: addresses pass through ClassifyDocument, which resolves links and
 * refuses whatever IsRunnable flags by execute permission, suffix or MIME type. OpenWithDesktop
 * then asks the shell's open command with programs refused, starts only an xdg-open command, and
 * logs every refusal or failure.
 */
#include "browser/client/DocumentOpener.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

#include <array>

#include "browser/common/BrowserLog.h"
#include "browser/common/TheHost.h"
#include "platform/shell/OpenCommand.h"

namespace webvane {

namespace {

// Types the desktop would run rather than show.
constexpr std::array kRunnableMimeTypes = {
    "application/x-executable",
    "application/x-sharedlib",
    "application/x-shellscript",
    "application/x-desktop",
    "application/x-ms-dos-executable",
    "application/x-msdownload",
    "application/x-msi",
    "application/x-ms-shortcut",
    "application/x-java-archive",
    "application/x-perl",
    "application/x-ruby",
    "application/x-php",
    "text/x-python",
    "text/x-python3",
    "application/javascript",
    "text/javascript",
    "application/x-deb",
    "application/vnd.debian.binary-package",
    "application/x-rpm",
    "application/vnd.appimage",
};

// Suffixes that name programs or scripts whatever their content looks like.
constexpr std::array kRunnableSuffixes = {
    "desktop", "sh",  "bash", "zsh", "csh", "ksh", "py",  "pl",  "rb",  "php",      "js",  "jar", "exe",
    "com",     "bat", "cmd",  "msi", "scr", "ps1", "vbs", "run", "bin", "appimage", "deb", "rpm",
};

OpenTarget Refuse(const QString& reason) { return {OpenTarget::Kind::Refused, QString(), reason}; }

bool IsWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool IsRunnable(const QFileInfo& file) {
  const QFile::Permissions exec = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
  // Any execute bit, for owner, user, group or others, is enough, whatever the name or content.
  if (file.permissions() & exec) return true;
  const QString suffix = file.suffix().toLower();
  for (const char* runnable : kRunnableSuffixes) {
    if (suffix == QLatin1String(runnable)) return true;
  }
  const QMimeType mime = QMimeDatabase().mimeTypeForFile(file);
  for (const char* runnable : kRunnableMimeTypes) {
    // inherits also matches types derived from a listed one, so a subtype of a script type counts
    // too.
    if (mime.inherits(QLatin1String(runnable))) return true;
  }
  return false;
}

OpenTarget ClassifyDocument(QString path) {
  // Backslashes become slashes, so "\home\a.pdf" is tested as "/home/a.pdf"; a drive path such as
  // "C:\a" then fails the absolute check.
  path.replace(u'\\', u'/');
  if (!path.startsWith(u'/')) return Refuse(QStringLiteral("not an absolute path"));
  const QFileInfo link(path);
  const QFileInfo file(link.canonicalFilePath());
  // The canonical path is empty when the file does not exist, including a link whose target is
  // gone.
  if (link.canonicalFilePath().isEmpty() || !file.isFile()) return Refuse(QStringLiteral("no such document"));
  // Both the link and its target are tested: a link named like a document may point at a program,
  // and a link named ".sh" may point at a document.
  if (IsRunnable(link) || IsRunnable(file)) return Refuse(QStringLiteral("a program or script"));
  return {OpenTarget::Kind::Document, file.absoluteFilePath(), QString()};
}

}  // namespace

OpenTarget ClassifyOpenTarget(const QString& target) {
  if (target.isEmpty()) return Refuse(QStringLiteral("empty"));
  // StrictMode makes malformed text an invalid address instead of a repaired one.
  const QUrl url(target, QUrl::StrictMode);
  if (IsWebAddress(url)) return {OpenTarget::Kind::WebAddress, url.toString(QUrl::FullyEncoded), QString()};
  if (url.isValid() && url.isLocalFile()) return ClassifyDocument(url.toLocalFile());
  // A scheme of two or more letters, such as "mailto:x", is refused as "scheme mailto"; a
  // one-letter scheme, as "C:/a" parses, falls through and fails the absolute check.
  if (url.isValid() && url.scheme().size() > 1) return Refuse(QStringLiteral("scheme ") + url.scheme());
  return ClassifyDocument(target);
}

bool OpenWithDesktop(const QString& target) {
  const OpenTarget open = ClassifyOpenTarget(target);
  if (open.kind == OpenTarget::Kind::Refused) {
    LogLine(QStringLiteral("open refused (%1): %2").arg(open.reason, target));
    return false;
  }
  // The shell's open, refusing programs as a page's target must: what it
  // starts is xdg-open with the address or document.
  const shell::OpenCommand command =
      shell::OpenCommandFor(open.argument.toStdString(), {}, shell::ProgramPolicy::RefusePrograms);
  if (command.kind == shell::OpenCommand::Kind::NoOpener) {
    LogLine(QStringLiteral("open failed: xdg-open not found"));
    return false;
  }
  // Any command kind other than xdg-open is refused, even when the classification passed.
  if (command.kind != shell::OpenCommand::Kind::XdgOpen) {
    LogLine(QStringLiteral("open refused (a program or script): %1").arg(target));
    return false;
  }
  // xdg-open may wait for the application it starts: the host reaps it
  // whenever it ends.
  if (!Host().StartProgram(command.program, command.args)) {
    LogLine(QStringLiteral("open failed: xdg-open did not start"));
    return false;
  }
  return true;
}

}  // namespace webvane
