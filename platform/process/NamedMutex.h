#pragma once

// A named mutex shared by every process of the machine: an abstract Unix
// socket bound under the mutex's name. Bound = held; EADDRINUSE = another
// process holds it. The kernel releases it when the holder dies, and it is
// visible to every user (abstract names have no file permissions): any user
// may bind any name. HolderUid tells whose a held name is: the user who made
// the bound socket, as the kernel lists it, which nobody can forge.

#include <sys/types.h>

#include <optional>
#include <string>

namespace process {

class NamedMutex {
 public:
  enum class Result { Created, AlreadyExists, Failed };

  NamedMutex() = default;
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Tries to take the mutex named `name` (UTF-8). Created: this object
  // holds it until Release or destruction.
  Result Create(const std::string& name);
  void Release();
  bool IsHeld() const { return m_fd >= 0; }

  // True when some process holds the mutex now (the probe takes and drops it
  // when nobody does).
  static bool Exists(const std::string& name);

  // The user whose process holds the mutex named `name` (who made the socket
  // bound under it), as the kernel knows it; none when nobody holds it.
  static std::optional<uid_t> HolderUid(const std::string& name);

 private:
  int m_fd = -1;
};

}  // namespace process
