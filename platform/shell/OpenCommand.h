#pragma once

// How "open" is done on this desktop: a web address (http, https) or a
// document goes to xdg-open, the first executable one on PATH; a file that
// can run is started directly or refused, as the caller chooses. Anything
// else (other schemes, relative paths, missing files, folders) is refused,
// so that outside text can never pick what runs. Deciding starts nothing:
// the caller starts the command the way its process starts children. Any
// thread.

#include <string>
#include <vector>

namespace shell {

// What "open" does with a file that can run (its execute permission set).
enum class ProgramPolicy {
  StartPrograms,   // starts it with the caller's arguments: the setup programs open programs of ours
  RefusePrograms,  // refuses it: the target came from outside (a page) and must not start anything
};

struct OpenCommand {
  enum class Kind { XdgOpen, Program, Refused, NoOpener };
  Kind kind = Kind::Refused;
  std::string program;            // what to start: xdg-open's path, or the program itself
  std::vector<std::string> args;  // its argv[1..]
};

// The command that opens `target`; `args` go to a program that is started
// directly and are dropped for xdg-open. NoOpener when xdg-open is needed
// but none is on PATH.
OpenCommand OpenCommandFor(const std::string& target, const std::vector<std::string>& args, ProgramPolicy policy);

// The first executable "xdg-open" on PATH (absolute folders only); empty
// when there is none.
std::string FindXdgOpen();

}  // namespace shell
