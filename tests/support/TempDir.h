#pragma once

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes away.

#include <filesystem>
#include <string>

namespace testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  // Path of a name inside the folder.
  std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};

// Folders of this process's that RemoveFoldersLeft() removes: a test process
// that ends without its static destructors (GuiTestApp's) leaves none of them
// behind. Every TempDir is one while it exists.
void RemoveAtTheEnd(const std::filesystem::path& folder);
void RemoveFoldersLeft();

// Whole-file helpers for fixtures.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
std::string ReadBytes(const std::filesystem::path& path);

// Runs a command line through /bin/sh (test fixtures only) and returns its
// standard output; `status` receives the exit status.
std::string RunShell(const std::string& command, int* status = nullptr);

// Path of a file in the source tree, from the test's environment.
std::filesystem::path SourcePath(const std::string& relative);
// Path of a file in the build tree, from the test's environment.
std::filesystem::path BuildPath(const std::string& relative);
// The sample exam package's media, made by the build.
std::string SampleMediaDir();

}  // namespace testing_support
