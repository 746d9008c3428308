#include "browser/engine/EngineSwitches.h"

#include <string>

#include "platform/file/FileSystem.h"

namespace webvane {

namespace {

constexpr std::string_view kSwitches[] = {
    "--process-per-site",
    "--lang=zh-CN",
    "--disable-logging",
    "--log-level=3",
};

// The first word of a /proc setting, empty when it does not exist.
std::string ReadSetting(const char* path) {
  std::string text;
  if (!file::ReadWholeFile(path, text)) return {};
  std::size_t start = text.find_first_not_of(" \t\n");
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_first_of(" \t\n", start) - start);
}

}  // namespace

std::string EngineSwitches(std::string_view existing, bool sandboxPossible) {
  std::string switches(existing);
  auto add = [&switches](std::string_view name) {
    if (!switches.empty()) switches += ' ';
    switches += name;
  };
  for (std::string_view name : kSwitches) add(name);
  if (!sandboxPossible) add("--no-sandbox");
  return switches;
}

bool KernelAllowsSandbox() {
  // Debian's switch for unprivileged user namespaces, and the general limit.
  if (ReadSetting("/proc/sys/kernel/unprivileged_userns_clone") == "0") return false;
  if (ReadSetting("/proc/sys/user/max_user_namespaces") == "0") return false;
  return true;
}

}  // namespace webvane
