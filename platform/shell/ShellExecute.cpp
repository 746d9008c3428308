/*
 * Maps shell verbs to results: "open" goes through OpenCommandFor and spawns the command unless it
 * is refused or xdg-open is missing; pin verbs give Unsupported, and every other verb is refused.
 */
#include "platform/shell/ShellExecute.h"

#include "platform/process/Process.h"

namespace shell {
namespace {

ShellResult Open(const std::string& target, const std::vector<std::string>& args, ProgramPolicy policy) {
  const OpenCommand command = OpenCommandFor(target, args, policy);
  switch (command.kind) {
    case OpenCommand::Kind::Refused: return ShellResult::Refused;
    // No xdg-open on PATH counts as a failure to start, not a refusal.
    case OpenCommand::Kind::NoOpener: return ShellResult::Failed;
    case OpenCommand::Kind::XdgOpen:
    case OpenCommand::Kind::Program: break;
  }
  // Nobody waits for what "open" starts: reaped whenever it ends.
  return process::SpawnReaped(command.program, command.args) ? ShellResult::Started : ShellResult::Failed;
}

}  // namespace

bool IsPinVerb(const CString& verb) {
  for (const char16_t* pin : {u"taskbarpin", u"taskbarunpin", u"startunpin", u"pintostartscreen"}) {
    if (verb.CompareNoCase(pin) == 0) return true;
  }
  return false;
}

ShellResult ShellExecute(const CString& verb, const std::string& target, const std::vector<std::string>& args,
                         ProgramPolicy policy) {
  // Verbs compare ignoring case, so "OPEN" opens too.
  if (verb.CompareNoCase(u"open") == 0) return Open(target, args, policy);
  if (IsPinVerb(verb)) return ShellResult::Unsupported;
  return ShellResult::Refused;
}

}  // namespace shell
