/*
 * Writes the setup programs' shell links as desktop entries and runs shell verbs. Texts are
 * converted from CString to UTF-8 before they reach the platform shell layer. Both link writers
 * build the entry through EntryOf, whose shown name drops the link suffix. A link in a given
 * folder is written with WriteDesktopEntry, while a desktop link is written as the acting user
 * through WriteUserFile.
 */
#include "installer/registry/ShellLinks.h"

#include "foundation/log/CLogFile.h"
#include "installer/registry/SpecialFolders.h"
#include "platform/shell/DesktopEntry.h"
#include "platform/shell/ShellExecute.h"
#include "platform/shell/UserFiles.h"
#include "platform/shell/UserFolders.h"
#include "platform/text/TextCodec.h"

namespace {

// The name shown for a link: its file name without the suffix.
CString DisplayNameOf(const CString& linkName) {
  CString suffix(shell::kLinkSuffix);
  // The length test keeps a name that is only the suffix whole rather than emptying it. A name of
  // n characters that ends in a k-character suffix, in any case, gives its first n−k characters.
  if (linkName.GetLength() > suffix.GetLength() && linkName.Right(suffix.GetLength()).CompareNoCase(suffix) == 0) {
    return linkName.Left(linkName.GetLength() - suffix.GetLength());
  }
  return linkName;
}

shell::DesktopEntry EntryOf(const CString& target, const CString& linkName, const CString& description) {
  shell::DesktopEntry entry;
  entry.name = text::Utf8FromCString(DisplayNameOf(linkName));
  entry.program = text::Utf8FromCString(target);
  entry.comment = text::Utf8FromCString(description);
  return entry;
}

}  // namespace

bool CreateShellLink(const CString& target, const CString& folder, const CString& linkName, const CString& description,
                     int showCommand, int hotKey) {
  // An empty folder would make the path "/" plus the link name, so it is refused first.
  if (folder.IsEmpty()) return false;
  return shell::WriteDesktopEntry(text::Utf8FromCString(folder + u"/" + linkName),
                                  EntryOf(target, linkName, description))
      .Ok();
}

bool CreateDesktopShortcut(const CString& target, const CString& linkName) {
  CString desktop;
  if (!GetDesktopFolder(desktop)) return false;
  // The desktop is the user's: the link is written as the user.
  const std::string text = shell::DesktopEntryText(EntryOf(target, linkName, CString()));
  return shell::WriteUserFile(text::Utf8FromCString(desktop + u"/" + linkName), text, shell::kDesktopEntryMode, false)
      .Ok();
}

bool RunShellVerb(const CString& verb, const CString& path) {
  // What the installer opens is its own: a program of ours is started.
  shell::ShellResult result =
      shell::ShellExecute(verb, text::Utf8FromCString(path), {}, shell::ProgramPolicy::StartPrograms);
  if (result == shell::ShellResult::Unsupported) {
    TheLogFile().WriteLine(u"No taskbar or start screen to pin to on this desktop, skipped: " + verb + u" " + path);
  } else if (result != shell::ShellResult::Started) {
    TheLogFile().WriteLine(u"Shell verb not run: " + verb + u" " + path);
  }
  // Unsupported and every other failure both give false; only the log line differs.
  return result == shell::ShellResult::Started;
}
