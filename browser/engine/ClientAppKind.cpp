/*
 * Looks through the arguments for a type switch ("--type=x", "-type=x" or a bare "--type") and
 * stops at a lone "--". The first switch found decides the kind; with none, the process is the
 * browser.
 */
#include "browser/engine/ClientAppKind.h"

#include <optional>
#include <string_view>

namespace client {

namespace {

// The value of a "type" switch in one argument, if it is one.
std::optional<std::string_view> TypeSwitchValue(std::string_view arg) {
  if (arg.starts_with("--")) {
    arg.remove_prefix(2);
  } else if (arg.starts_with("-")) {
    arg.remove_prefix(1);
  } else {
    return std::nullopt;
  }
  constexpr std::string_view kType = "type";
  if (!arg.starts_with(kType)) return std::nullopt;
  arg.remove_prefix(kType.size());
  // A bare "--type" gives an empty value, so it counts as ClientAppOther.
  if (arg.empty()) return std::string_view{};
  // Rejects longer names that merely start with "type", such as "--types".
  if (arg.front() != '=') return std::nullopt;
  arg.remove_prefix(1);
  return arg;
}

}  // namespace

ClientAppKind ClientAppKindFromCommandLine(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (auto value = TypeSwitchValue(arg)) {
      return *value == "renderer" ? ClientAppKind::ClientAppRenderer : ClientAppKind::ClientAppOther;
    }
  }
  return ClientAppKind::ClientAppBrowser;
}

}  // namespace client
