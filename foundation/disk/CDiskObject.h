#pragma once

// CDiskObject: the programs' file and folder operations - presence tests,
// folder trees, file removal and opening, sub-folder listing and path
// qualification. It keeps the text of the last error and, when given a
// feedback window, writes the path it works on (or the error) into that
// window's text. Objects are used by one thread at a time.

#include "platform/text/CString.h"
#include "platform/types.h"
#include "platform/window/Window.h"

#include <string>
#include <vector>

class CDiskObject {
 public:
  CDiskObject() = default;
  explicit CDiskObject(HWND feedbackWindow) { SetFeedbackWindow(feedbackWindow); }
  virtual ~CDiskObject() = default;

  // Present: the status can be read and the entry is not a folder.
  static bool FileExists(const CString& path);
  // The path is not empty and names a folder.
  static bool DirectoryExists(const CString& path);

  // Creates the folder with every missing parent; true when it exists after.
  bool CreateDirectory(const CString& path);
  // Removes the folder and everything below it. Symlinks are removed, never
  // followed. A file that cannot be deleted is skipped; the result is that
  // of removing the folder itself (so false when anything stayed).
  bool EmptyDirectory(const CString& path);
  // Appends every sub-folder below `path` at any depth, each before the ones
  // inside it, as a full path with a trailing '/'. Files are not listed and
  // links to folders are not entered. False when a folder cannot be listed.
  bool EnumFilesInDirectory(const CString& path, std::vector<CString>& folders);

  // Deletes a file (after qualifying the path).
  bool RemoveFile(const CString& path);
  // Opens the file for reading and writing, creating it (and its folders)
  // when missing and keeping its content when present. A descriptor the
  // caller closes, or -1.
  int CreateFile(const CString& path);

  // Normalises separators to '/' and adds a trailing '/'; a path starting
  // with "//" stays as it is, others go through QualifyPath.
  bool QualifyDirectory(CString& path);
  // Makes the path absolute as text: '\' become '/', a relative path (also
  // "./" and "../" forms, each "../" climbing one folder) is put under the
  // current folder, which is never changed. False when the folder, name or
  // extension part holds ':', '*' or '?'.
  bool QualifyPath(CString& path);

  const CString& GetErrorText() const { return m_errorText; }
  // The window's text is set through the function taken here, in the code
  // of the caller that has the window: a program without windows (the
  // updater's command words) then does not load the GUI libraries for this
  // class.
  void SetFeedbackWindow(HWND window) {
    m_feedbackWindow = window;
    m_setWindowText = &SetWindowText;
  }

 private:
  bool EmptyTree(const std::string& path);
  bool EnumFolders(const std::string& folder, std::vector<CString>& folders);
  // Clears the error text; false (with the internal-error text) for an
  // empty path.
  bool BeginOperation(const CString& path);
  void SetInternalError();
  void SetSystemError(int error, const CString& path);
  void Feedback(const CString& text);

  HWND m_feedbackWindow = nullptr;
  bool (*m_setWindowText)(HWND, const CString&) = nullptr;
  CString m_errorText;
};

// Reads from the open file's position to its end into `out` and reports how
// many bytes it got in `size`; false on an error, or when a regular file
// gave fewer bytes than its size.
bool ReadFileToString(int handle, std::string& out, int& size);
