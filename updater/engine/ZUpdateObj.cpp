#include "updater/engine/ZUpdateObj.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "foundation/disk/CDiskObject.h"
#include "foundation/md5/Md5.h"
#include "foundation/log/CLogFile.h"
#include "foundation/util/VersionText.h"
#include "foundation/zip/ZipEntryPath.h"
#include "platform/file/FileSystem.h"
#include "platform/process/Process.h"
#include "platform/process/SpawnAsUser.h"
#include "platform/text/TextCodec.h"
#include "updater/agent/ProtConfig.h"
#include "setup_common/config/CSetupProjectController.h"
#include "updater/documents/UpdateDocuments.h"
#include "updater/documents/UpdateParsing.h"
#include "updater/download/CRangeDownloader.h"
#include "updater/engine/LocalFileScan.h"
#include "updater/engine/StagedReplacement.h"
#include "updater/engine/UpdateFileFetch.h"
#include "updater/engine/UpdateFolders.h"
#include "updater/engine/UpdateMessages.h"
#include "setup_common/program/SetupProcess.h"

namespace {

constexpr char16_t kDefaultUpdateServerPrefix[] = u"" LUMOVA_UPDATE_SERVER_PREFIX;
constexpr char16_t kAppPathKey[] = u"AppPath=";
constexpr char16_t kPackageUpdateType[] = u"0";
// The system's error numbers for a missing file and a file without a version record.
constexpr long kErrorFileNotFound = 2;
constexpr long kErrorNoVersionRecord = 1813;

void Log(const CString& line) { TheLogFile().WriteLine(line); }

CString FolderOf(const CString& path) {
  int slash = path.ReverseFind(u'/');
  return slash < 0 ? CString() : path.Left(slash);
}

CString LastPartOf(const CString& path) { return path.Mid(path.ReverseFind(u'/') + 1); }

// The package's file name from its address (after the last "/" or "\"), or
// empty when that is no usable file name.
CString PackageNameOf(const CString& url) {
  CString name = url.Mid(std::max(url.ReverseFind(u'/'), url.ReverseFind(u'\\')) + 1);
  CString checked;
  if (!MakeSafeRelativePath(name, checked) || checked.IsEmpty() || checked != name) return CString();
  return name;
}

// A listed size below 0 is no size a file can have.
INT64 ListedSizeOf(int size) { return std::max(0, size); }

// Code that runs as root is run only when it is known to be what the maker
// published: its MD5 is the one the version description gives, or, when the
// description gives none, it came over HTTPS from a server whose certificate
// was checked. A package fetched over plain HTTP without a digest, or one
// whose digest differs, is not run.
bool IsPublishedPackage(const UpdateInfo& info, const CRangeDownloader& downloader, const CString& path) {
  if (info.setupPackMd5.IsEmpty()) return downloader.ArrivedSecured();
  CString digest = text::CStringFromUtf8(Md5HexOfFile(path));
  return !digest.IsEmpty() && digest.CompareNoCase(info.setupPackMd5) == 0;
}

}  // namespace

ZUpdateObj& TheUpdateObj() {
  static ZUpdateObj engine;
  return engine;
}

ZUpdateObj::~ZUpdateObj() { m_queue.Stop(); }

void ZUpdateObj::Start(HWND window, bool (*post)(HWND, UINT, WPARAM, LPARAM)) {
  if (!m_window) {
    m_window = window;
    m_post = post;
  }
  m_queue.Start(this);
  m_queue.Push(CReqPack(kUpdateRequestCode, 0, 0));
}

void ZUpdateObj::Post(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_window && m_post) m_post(m_window, message, wParam, lParam);
}

void ZUpdateObj::EndProcess(int exitCode) { ::_exit(exitCode); }

void ZUpdateObj::HandleRequest(CReqPack* request) {
  if (request->code != kUpdateRequestCode) return;
  m_busy = true;
  FinishInterruptedReplacement();
  AgentInfo agent;
  ProtConfig::GetInstance().ConnectAgent(agent);
  UpdateInfo info;
  CString current;
  int kind = GetUpdateKind(info, current);
  bool package = info.updateType == kPackageUpdateType;
  if (kind == kNoUpdate) {
    // Nothing newer is known (or nothing could be fetched): nothing is
    // installed or run.
    m_busy = false;
    Post(WM_UPDATE_DONE, static_cast<WPARAM>(kind), 1);
    return;
  }
  if (kind == kForcedUpdate && !package) {
    ForcedIncrementalUpdate(info);
    StartClient(GetAppExePath());
    RemoveFreshWorkFolder();
    EndProcess(0);
    m_busy = false;
    return;
  }
  if (kind == kForcedUpdate) {
    ForcedFullUpdate(info);
  } else if (package) {
    FullUpdate(info);
  } else {
    IncrementalUpdate(info);
  }
  m_busy = false;
  Post(WM_UPDATE_DONE, static_cast<WPARAM>(kind), 1);
}

void ZUpdateObj::FinishInterruptedReplacement() {
  std::lock_guard<std::mutex> replacing(m_replacing);
  CString installFolder = GetAppPath();
  if (!CompletePendingReplacement(installFolder)) Log(u"上次更新的文件替换未能完成:" + installFolder);
}

void ZUpdateObj::EndAbandoningWork(int exitCode) {
  if (!m_busy) return;
  // Files of the installation being put in place are finished first (a
  // matter of renames); a download or anything else is abandoned.
  std::lock_guard<std::mutex> replacing(m_replacing);
  RemoveFreshWorkFolder();
  ::_exit(exitCode);
}

void ZUpdateObj::FinishRun() {
  if (pid_t package = m_startedPackage.exchange(0)) process::WaitForChild(package, -1, nullptr);
  RemoveFreshWorkFolder();
}

int ZUpdateObj::GetUpdateKind(UpdateInfo& info, CString& current) {
  if (!GetNewestVersionInfo(info)) return kNoUpdate;
  CString program = GetAppExePath();
  Log(u"获取当前版本：" + program);
  current = GetCurrentVersion(program);
  Log(u"当前版本：" + current);
  int kind = CompareVersions(info, current);
  CString line;
  line.Format(u"更新类型：%d", kind);
  Log(line);
  return kind;
}

CString ZUpdateObj::GetAppPath() {
  CString commandLine = m_commandLine.IsEmpty() ? ProcessCommandLine() : m_commandLine;
  Log(u"CommandLine=" + commandLine);
  int at = commandLine.Find(kAppPathKey);
  if (at >= 0) {
    CString folder = commandLine.Mid(at);
    folder.Replace(kAppPathKey, u"");
    m_appPath = folder;
  }
  if (m_appPath.IsEmpty()) m_appPath = GetExeFolder();
  return m_appPath;
}

CString ZUpdateObj::GetAppExePath() {
  return GetAppPath() + u"/" + CSetupProjectController::GetInstance()->GetAppName() + kExeSuffix;
}

CString ZUpdateObj::GetCurrentVersion(const CString& path) {
  long error = CDiskObject::FileExists(path) ? kErrorNoVersionRecord : kErrorFileNotFound;
  CString version = GetVersionResourceText(path, true);
  if (version.IsEmpty()) {
    CString line;
    line.Format(u"GetFileVersionInfoSize失败：%ld", error);
    Log(line);
  }
  return version;
}

CString ZUpdateObj::RewriteDownloadUrl(const CString& url) const {
  CString rewritten = url;
  rewritten.Replace(kDefaultUpdateServerPrefix,
                    (ProtConfig::GetInstance().GetAgentInfo().mirror + u"/update").GetString());
  return rewritten;
}

CString ZUpdateObj::FileUrlOf(const UpdateFileInfo& entry) const {
  return RewriteDownloadUrl(entry.downUrl) + u"?" + entry.md5;
}

std::vector<UpdateFileInfo> ZUpdateObj::FilesToFetch() {
  CString appPath = GetAppPath();
  CString topFolder = LastPartOf(appPath);
  std::vector<UpdateFileInfo> remote;
  ParseUpdateFileList(remote);
  std::vector<UpdateFileInfo> checked;
  for (UpdateFileInfo entry : remote) {
    CString path = SafeListPath(entry.path, topFolder);
    if (path.IsEmpty()) {
      Log(u"文件路径不安全，已跳过:" + entry.path);
      continue;
    }
    entry.path = path;
    checked.push_back(entry);
  }
  std::vector<UpdateFileInfo> local;
  ScanLocalFiles(appPath, local);
  std::vector<UpdateFileInfo> fetch;
  DiffFileList(local, checked, fetch);
  return fetch;
}

int ZUpdateObj::ForcedIncrementalUpdate(UpdateInfo info) {
  CString line;
  line.Format(u"强制增量升级: 版本号=%s  DownURL=%s", info.version, info.setupPackUrl);
  Log(line);
  Log(u"AppFolder:" + GetAppPath());
  return ReplaceInstalledFiles(false);
}

int ZUpdateObj::IncrementalUpdate(UpdateInfo) {
  // The updater runs once no user runs the client (it waited for that, and
  // ended what was left, before its window): the optional update is put in
  // place now, as the forced one is.
  return ReplaceInstalledFiles(true);
}

int ZUpdateObj::ReplaceInstalledFiles(bool stopAtFirstFailure) {
  CString appPath = GetAppPath();
  if (appPath.IsEmpty()) return 0;
  std::vector<UpdateFileInfo> files = FilesToFetch();
  // Every file is staged beside its target first; the installation changes
  // only when all of them arrived intact, so it is never left mixed.
  StagedReplacement replacement(appPath);
  int result = 1;
  for (std::size_t i = 0; i < files.size(); ++i) {
    CString url = FileUrlOf(files[i]);
    int code = replacement.Stage(url, files[i].md5, ListedSizeOf(files[i].size), files[i].path);
    if (code != 0) {
      CString failure;
      failure.Format(u"下载失败:%s     TempName:%s/%stemp错误码：%d", url, FolderOf(appPath), files[i].path, code);
      Log(failure);
      result = 0;
      if (stopAtFirstFailure) break;
    }
    Post(WM_UPDATE_PROGRESS, static_cast<WPARAM>(i + 1), static_cast<LPARAM>(files.size()));
  }
  if (result == 0) {
    replacement.Discard();
    Log(u"有文件未能下载，安装保持原样");
    return 0;
  }
  std::lock_guard<std::mutex> replacing(m_replacing);
  if (!replacement.Commit(LastPartOf(appPath) + u"/" + CSetupProjectController::GetInstance()->GetAppName() +
                          kExeSuffix)) {
    Log(u"文件替换未能完成，下次启动时继续:" + appPath);
    return 0;
  }
  return 1;
}

CString ZUpdateObj::DownloadSetupPackage(const UpdateInfo& info) {
  CString name = PackageNameOf(info.setupPackUrl);
  CString folder = GetDownFolder();
  if (folder.IsEmpty()) return CString();
  CString package = folder + u"/" + name;
  CString temporary = package + u"temp";
  CRangeDownloader downloader;
  downloader.SetNotify(this);
  downloader.SetListedSize(ListedSizeOf(info.setupPackSize));
  bool complete = !name.IsEmpty() && downloader.Download(info.setupPackUrl, temporary) == CRangeDownloader::kComplete;
  if (complete && !IsPublishedPackage(info, downloader, temporary)) {
    Log(u"安装包无法确认来源，不会运行:" + info.setupPackUrl);
    complete = false;
  }
  if (!complete) {
    file::RemoveFile(text::Utf8FromCString(temporary));
    return CString();
  }
  ReplaceFile(temporary, package);
  return package;
}

void ZUpdateObj::ForcedFullUpdate(UpdateInfo info) {
  CString line;
  line.Format(u"强制全量升级: 版本号=%s  DownURL=%s", info.version, info.setupPackUrl);
  Log(line);
  if (!RunSetupPackage(info)) {
    CString name = PackageNameOf(info.setupPackUrl);
    Log(u"下载失败:" + info.setupPackUrl + u"    TempName:" + GetDownFolder() + u"/" + name + u"temp");
  }
}

int ZUpdateObj::FullUpdate(UpdateInfo info) {
  // Run as the forced package is: the updater already waited until no user
  // runs the client.
  return RunSetupPackage(info) ? 1 : 0;
}

bool ZUpdateObj::RunSetupPackage(const UpdateInfo& info) {
  CString package = DownloadSetupPackage(info);
  if (package.IsEmpty()) return false;
  ::chmod(text::Utf8FromCString(package).c_str(), 0755);
  StartProgram(package);
  return true;
}

void ZUpdateObj::StartClient(const CString& path) {
  // The exam client is the student's program: it runs as the user who
  // started the updater, never as root.
  process::SpawnForInvokingUser(text::Utf8FromCString(path), {});
}

void ZUpdateObj::StartProgram(const CString& path) {
  // Started as the shell's "open" starts a program, keeping its process id.
  if (std::optional<pid_t> package = process::Spawn(text::Utf8FromCString(path), {})) m_startedPackage = *package;
}

void ZUpdateObj::OnDownloadProgress(INT64, int done, int total) {
  Post(WM_UPDATE_PROGRESS, static_cast<WPARAM>(done), static_cast<LPARAM>(total));
}

void ZUpdateObj::OnDownloadFinished(INT64) {}

void ZUpdateObj::OnDownloadFailed(INT64) {}
