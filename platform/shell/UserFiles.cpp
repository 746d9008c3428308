#include "platform/shell/UserFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/file/FileDescriptor.h"
#include "platform/process/RunAsUser.h"

namespace shell {
namespace {

// A child that does not finish by then hangs on something the user set up.
constexpr int kUserWorkTimeoutMs = 30000;
constexpr mode_t kFolderMode = 0755;

// Runs the work as the user the program acts for: in a child switched to
// that user when root acts for someone, else right here.
file::Status RunForActingUser(process::UserWork work, const void* data) {
  int result = 0;
  if (std::optional<process::UserAccount> user = process::InvokingUser()) {
    result = process::RunAsUser(*user, work, data, kUserWorkTimeoutMs);
  } else {
    result = work(data);
  }
  if (result == process::kUserWorkNotRun) return file::Status{ECHILD};
  return file::Status{result};
}

// The work below runs in the child: system calls on prepared data only.

struct ReadJob {
  const char* path;
  int pipe;
};

int ReadAsUser(const void* data) {
  const auto* job = static_cast<const ReadJob*>(data);
  int fd = open(job->path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return EINVAL;
  }
  char buffer[4096];
  std::size_t left = kLargestUserFileRead;
  int result = 0;
  while (left > 0 && result == 0) {
    ssize_t got = read(fd, buffer, left < sizeof buffer ? left : sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) result = errno;
    if (got <= 0) break;
    // The pipe holds more than the largest read: this never waits. (WriteAll
    // is a plain write loop.)
    result = file::WriteAll(job->pipe, std::string_view(buffer, static_cast<std::size_t>(got))).error;
    left -= static_cast<std::size_t>(got);
  }
  close(fd);
  return result;
}

struct WriteJob {
  std::vector<std::string> folders;  // to make, outermost first
  std::string temporary;
  std::string target;
  std::string_view bytes;
  mode_t mode = 0;
};

int WriteAsUser(const void* data) {
  const auto* job = static_cast<const WriteJob*>(data);
  for (const std::string& folder : job->folders) mkdir(folder.c_str(), kFolderMode);
  int fd = open(job->temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  int result = file::WriteAll(fd, job->bytes).error;
  if (result == 0 && fchmod(fd, job->mode) != 0) result = errno;
  if (result == 0 && fsync(fd) != 0) result = errno;
  if (close(fd) != 0 && result == 0) result = errno;
  if (result == 0 && rename(job->temporary.c_str(), job->target.c_str()) != 0) result = errno;
  if (result != 0) unlink(job->temporary.c_str());
  return result;
}

int RemoveAsUser(const void* data) {
  const char* path = static_cast<const char*>(data);
  return unlink(path) == 0 || errno == ENOENT ? 0 : errno;
}

// The folders on the way to `path`'s folder, outermost first.
std::vector<std::string> FoldersOnTheWay(const std::string& path) {
  std::vector<std::string> folders;
  std::size_t last = path.rfind('/');
  if (last == std::string::npos || last == 0) return folders;
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos && slash <= last;
       slash = path.find('/', slash + 1)) {
    folders.push_back(path.substr(0, slash));
  }
  return folders;
}

}  // namespace

file::Status ReadUserFile(const std::string& path, std::string& bytes) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return file::Status::FromErrno();
  file::FileDescriptor readEnd(fds[0]);
  file::FileDescriptor writeEnd(fds[1]);
  ReadJob job{path.c_str(), writeEnd.Get()};
  file::Status status = RunForActingUser(ReadAsUser, &job);
  writeEnd.Close();
  std::string read;
  if (status && !file::ReadToEnd(readEnd.Get(), read)) status = file::Status::FromErrno();
  if (status) bytes = std::move(read);
  return status;
}

file::Status WriteUserFile(const std::string& path, std::string_view bytes, unsigned mode, bool makeFolders) {
  if (path.empty() || path.back() == '/') return file::Status{EINVAL};
  WriteJob job;
  if (makeFolders) job.folders = FoldersOnTheWay(path);
  job.temporary = file::TemporarySiblingPath(path);
  job.target = path;
  job.bytes = bytes;
  job.mode = static_cast<mode_t>(mode);
  return RunForActingUser(WriteAsUser, &job);
}

file::Status RemoveUserFile(const std::string& path) {
  if (path.empty()) return file::Status{EINVAL};
  return RunForActingUser(RemoveAsUser, path.c_str());
}

}  // namespace shell
