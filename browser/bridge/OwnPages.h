#pragma once

// Which pages may talk to the host: the program's own pages, files under the
// Html folder beside the executable. A page or frame from anywhere else (the
// network, another folder, a data: address) reaches nothing.

#include <QString>
#include <QUrl>

namespace webvane {

// The Html folder of the running program (as its host names the program's
// folder); empty when the host names none.
QString OwnHtmlFolder();

// True when `url` is a file address of a file inside `htmlFolder` (symbolic
// links and ".." resolved before the comparison).
bool IsOwnPageUrl(const QUrl& url, const QString& htmlFolder);

}  // namespace webvane
