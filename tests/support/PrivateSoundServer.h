#pragma once

// A PulseAudio server of one test alone, reachable only through a socket in
// the server's own folder: this process and the programs it starts talk to
// it (the environment points there while the object lives), no other test
// does. It is ended with SIGKILL when the object goes (or earlier, by End).
//
// Either the test names the modules it loads, or it asks for a classroom
// PC's sound: a null sink, the default output, and a microphone that is
// none (the sink's monitor is then the only source, as on a PC with
// speakers and no microphone), a null source, or a pipe source that
// MicrophoneSpeech and FeedMicrophone feed.

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

namespace testing_support {

class PrivateSoundServer {
 public:
  enum class Microphone { None, Null, Pipe };

  // `modules`: "--load" arguments, such as "module-null-sink sink_name=x".
  explicit PrivateSoundServer(const std::vector<std::string>& modules);
  explicit PrivateSoundServer(Microphone microphone);
  // Ends the server and puts the environment back.
  ~PrivateSoundServer();
  PrivateSoundServer(const PrivateSoundServer&) = delete;
  PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

  // True once the server answers.
  bool Up() const { return m_up; }
  // The server's own folder (for FIFOs of its modules).
  const TempDir& Folder() const { return m_dir; }
  // Ends the server at once (SIGKILL), as a sound server that crashes.
  void End();
  // Takes the microphone asked for away (its module unloaded, as a USB
  // microphone pulled out) or puts it back; true when the server did it.
  bool RemoveMicrophone();
  bool RestoreMicrophone();
  // A server started without a microphone gets one of `kind`, as one
  // plugged in; true when the server has it.
  bool PlugInMicrophone(Microphone kind);
  // pactl against this server; its standard output.
  std::string Pactl(const std::string& arguments) const;

 private:
  void Start(const std::vector<std::string>& modules);
  std::string MicrophoneModule() const;

  TempDir m_dir;
  std::optional<Microphone> m_microphone;
  std::unique_ptr<ScopedVariable> m_environment[5];
  pid_t m_pid = -1;
  bool m_up = false;
};

}  // namespace testing_support
