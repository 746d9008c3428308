#pragma once

// Which pages may talk to the host: the program's own pages, files under the
// Html folder beside the executable. A page or frame from anywhere else (the
// network, another folder, a data: address) reaches nothing.

#include <QHash>
#include <QString>
#include <QUrl>

namespace webvane {

// The Html folder of the running program (as its host names the program's
// folder); empty when the host names none.
QString OwnHtmlFolder();

// True when `url` is a file address of a file inside `htmlFolder` (symbolic
// links and ".." resolved before the comparison).
bool IsOwnPageUrl(const QUrl& url, const QString& htmlFolder);

// The same test for the messages of one page, which come many times a second
// from the same few addresses: the folder is resolved once, and each address
// once until Forget() (a page's next load), since resolving a path asks the
// file system about every folder on it.
class OwnPageCheck {
 public:
  explicit OwnPageCheck(const QString& htmlFolder);

  bool IsOwnPage(const QUrl& url);
  void Forget() { m_verdicts.clear(); }

  const QString& Folder() const { return m_folder; }

 private:
  QString m_folder;          // as given, for the log
  QString m_resolvedFolder;  // once the folder exists
  QHash<QUrl, bool> m_verdicts;
};

}  // namespace webvane
