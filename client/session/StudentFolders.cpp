#include "client/session/StudentFolders.h"

#include <unistd.h>

#include <array>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>

#include "foundation/util/ModulePath.h"
#include "foundation/util/StudentDataFolders.h"
#include "platform/file/PrivateFolder.h"
#include "platform/text/TextCodec.h"

namespace {

constexpr std::size_t kFolderCount = std::size(kStudentDataFolders);

constexpr std::size_t IndexOf(DataFolder folder) { return static_cast<std::size_t>(folder); }

constexpr bool Names(DataFolder folder, std::string_view name) { return kStudentDataFolders[IndexOf(folder)] == name; }
static_assert(Names(DataFolder::Audio, "Audio") && Names(DataFolder::Log, "Log") &&
              Names(DataFolder::ExamData, "examdata") && Names(DataFolder::StudentData, "Html/student/data") &&
              Names(DataFolder::Down, "Down") && Names(DataFolder::NetImg, "NetImg") &&
              kFolderCount == IndexOf(DataFolder::NetImg) + 1);

// The name each folder's student folder got in this run: "u<uid>", or the
// fresh name used once another account had taken that one.
struct ChosenNames {
  std::mutex lock;
  std::array<std::string, kFolderCount> names;
  uid_t uid = 0;  // whose names they are
};

ChosenNames& Chosen() {
  static ChosenNames chosen;
  return chosen;
}

}  // namespace

// The names are literals: each view ends before a terminating NUL.
const char* DataFolderName(DataFolder folder) { return kStudentDataFolders[IndexOf(folder)].data(); }

CString OwnDataFolder(DataFolder folder) {
  const std::string top = text::Utf8FromCString(GetModuleDir()) + "/" + DataFolderName(folder);
  ChosenNames& chosen = Chosen();
  std::lock_guard<std::mutex> guard(chosen.lock);
  if (chosen.uid != geteuid()) chosen.names = {};
  chosen.uid = geteuid();
  std::string& name = chosen.names[IndexOf(folder)];
  if (name.empty()) name = "u" + std::to_string(geteuid());
  // Checked again at every use: a test or the student may have removed it.
  std::string path;
  file::FileDescriptor handle;
  if (!file::UseOwnFolderIn(top, name, kStudentDataFolderMode, path, handle)) return CString();
  name = path.substr(top.size() + 1);
  return text::CStringFromUtf8(path);
}

CString OwnDataFile(DataFolder folder, const CString& name) {
  const CString own = OwnDataFolder(folder);
  return own.IsEmpty() ? CString() : own + u"/" + name;
}

bool IsDirectlyInFolder(const CString& folder, const CString& path) {
  CString own = folder;
  while (!own.IsEmpty() && own[own.GetLength() - 1] == u'/') own.Delete(own.GetLength() - 1);
  if (own.IsEmpty() || path.GetLength() <= own.GetLength() + 1) return false;
  if (path.Left(own.GetLength() + 1) != own + u"/") return false;
  const CString name = path.Mid(own.GetLength() + 1);
  return name.Find(u'/') < 0 && name != u"." && name != u"..";
}

bool IsDirectlyInOwnFolder(DataFolder folder, const CString& path) {
  return IsDirectlyInFolder(OwnDataFolder(folder), path);
}
