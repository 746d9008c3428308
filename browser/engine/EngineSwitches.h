#pragma once

// The switches the engine (Chromium inside Qt WebEngine) runs with.

#include <string>
#include <string_view>

namespace webvane {

// `existing` (what QTWEBENGINE_CHROMIUM_FLAGS already holds) followed by
// ours: one process per site, Chinese as the interface language, the
// engine's own logging off, and the sandbox off only when `sandboxPossible`
// is false.
std::string EngineSwitches(std::string_view existing, bool sandboxPossible);

// Whether the kernel lets an unprivileged process build the engine's
// sandbox (user namespaces). Root is a matter of the caller's environment:
// the engine refuses to run as root with its sandbox, and tests that run as
// root turn it off themselves.
bool KernelAllowsSandbox();

}  // namespace webvane
