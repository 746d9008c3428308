/*
 * Implements TempDir and small fixture helpers. Each TempDir is added to a process-wide set when
 * made and taken out just before its destructor deletes it, so RemoveFoldersLeft, for a test
 * process that ends without static destructors, deletes only folders still alive. The set sits
 * behind a mutex and is never freed.
 */
#include "tests/support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace testing_support {

namespace {

void RemoveFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  // Make everything writable first so that read-only fixtures go too.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Symlinks are skipped so that permissions, which follows links, changes nothing outside the
    // folder.
    if (!it->is_symlink()) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                   ec);
    }
  }
  // Errors land in ec and are ignored, so a destructor never throws from here.
  std::filesystem::remove_all(folder, ec);
}

struct FoldersLeft {
  std::mutex mutex;
  std::set<std::filesystem::path> folders;
};

// Never destroyed: static destructors may still make and remove folders.
FoldersLeft& TheFoldersLeft() {
  static auto* left = new FoldersLeft;
  return *left;
}

void NoLongerAtTheEnd(const std::filesystem::path& folder) {
  FoldersLeft& left = TheFoldersLeft();
  std::lock_guard<std::mutex> lock(left.mutex);
  left.folders.erase(folder);
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lumova-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place and makes the folder with mode 0700.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
  RemoveAtTheEnd(m_path);
}

TempDir::~TempDir() {
  // Taken out of the set first, so a later RemoveFoldersLeft does not touch this path.
  NoLongerAtTheEnd(m_path);
  RemoveFolder(m_path);
}

void RemoveAtTheEnd(const std::filesystem::path& folder) {
  FoldersLeft& left = TheFoldersLeft();
  std::lock_guard<std::mutex> lock(left.mutex);
  left.folders.insert(folder);
}

void RemoveFoldersLeft() {
  FoldersLeft& left = TheFoldersLeft();
  std::lock_guard<std::mutex> lock(left.mutex);
  // The lock is held throughout, so TempDirs made or destroyed on other threads wait until this
  // cleanup ends.
  for (const std::filesystem::path& folder : left.folders) RemoveFolder(folder);
  left.folders.clear();
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  // Parent folders are made as needed; open and write errors are not reported.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string RunShell(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    if (status) *status = -1;
    return out;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  int rc = pclose(pipe);
  // -1 also when the command ended by a signal instead of exiting.
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

std::filesystem::path SourcePath(const std::string& relative) {
  const char* root = std::getenv("LUMOVA_SOURCE_DIR");
  // Without the variable the path is relative to the current folder.
  return std::filesystem::path(root ? root : ".") / relative;
}

std::filesystem::path BuildPath(const std::string& relative) {
  const char* root = std::getenv("LUMOVA_BINARY_DIR");
  return std::filesystem::path(root ? root : ".") / relative;
}

std::string SampleMediaDir() { return BuildPath("tools/invigilator/media/exam_1001").string(); }

}  // namespace testing_support
