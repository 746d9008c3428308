#include "client/session/UnsentAnswers.h"

#include "client/session/StudentFolders.h"
#include "foundation/util/TextConversion.h"
#include "platform/file/PrivateFolder.h"

#include <string>

namespace {

constexpr char kUnsentFolder[] = "unsent";

std::string Utf8(const CString& text) { return Utf8FromWString(text.Str()); }

std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

CString SetAnswerAside(const CString& audioFolder, const CString& audio, const CString& record) {
  std::string parent = Utf8(audioFolder);
  while (!parent.empty() && parent.back() == '/') parent.pop_back();
  std::string unsent;
  if (parent.empty() || !file::UsePrivateWorkFolder(parent, kUnsentFolder, unsent)) return CString();
  bool moved = true;
  for (const CString* file : {&audio, &record}) {
    if (!IsDirectlyInFolder(audioFolder, *file) || !file::IsFile(Utf8(*file))) continue;
    const std::string from = Utf8(*file);
    moved = file::ReplaceFile(from, unsent + "/" + FileName(from)).Ok() && moved;
  }
  return moved ? CString(WStringFromUtf8(unsent)) : CString();
}
