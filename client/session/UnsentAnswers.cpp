/*
 * Moves a refused answer's audio and upload record into a private "unsent" folder under the given
 * Audio folder. Files that are not directly in that folder are skipped, and the result reports the
 * folder only when every attempted move succeeded.
 */
#include "client/session/UnsentAnswers.h"

#include "client/session/StudentFolders.h"
#include "platform/file/PrivateFolder.h"
#include "platform/text/TextCodec.h"

#include <string>

namespace {

constexpr char kUnsentFolder[] = "unsent";

// With no "/", rfind gives npos and npos + 1 wraps to 0, so the whole path is kept.
std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

CString SetAnswerAside(const CString& audioFolder, const CString& audio, const CString& record) {
  std::string parent = text::Utf8FromCString(audioFolder);
  while (!parent.empty() && parent.back() == '/') parent.pop_back();
  std::string unsent;
  if (parent.empty() || !file::UsePrivateWorkFolder(parent, kUnsentFolder, unsent)) return CString();
  bool moved = true;
  for (const CString* file : {&audio, &record}) {
    // A skipped file does not count as a failed move.
    if (!IsDirectlyInFolder(audioFolder, *file) || !file::IsFile(text::Utf8FromCString(*file))) continue;
    const std::string from = text::Utf8FromCString(*file);
    // The move comes before "&& moved", so the record is still moved after the audio failed.
    moved = file::ReplaceFile(from, unsent + "/" + FileName(from)).Ok() && moved;
  }
  return moved ? text::CStringFromUtf8(unsent) : CString();
}
