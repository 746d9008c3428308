#pragma once

// Resources embedded at build time, looked up by (module, type, id).
//
// A module is an executable or a library (HINSTANCE). The CMake function
// lumova_embed_resources() turns files into data linked into a target and
// registers them with the module at start-up; a target may also embed a named
// module of its own (tests use this to have a module without a resource).
// Lookups are safe on any thread once main has started.

#include "platform/types.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace resource {

// The running executable. Every program has it, with or without resources.
HINSTANCE ExecutableModule();
// A library or a named module that embedded resources; null when none of that
// name is loaded.
HINSTANCE ModuleByName(std::string_view name);
// A module for a file on disk that embeds nothing here (its folder and
// version record can still be read). The same path gives the same handle.
HINSTANCE ModuleFromFile(const std::string& path);

// The file a module was loaded from (UTF-8); empty for a null module.
std::string ModuleFilePath(HINSTANCE module);

// The bytes of resource (type, id) of `module`; the type compares ignoring
// case, as Windows resource type names do. The bytes live as long as the
// module is loaded and are followed by one zero byte.
std::optional<std::string_view> FindResource(HINSTANCE module, std::string_view type, int id);

// What the generated registration code passes in; not for other callers.
struct EmbeddedResource {
  const char* type;
  int id;
  const unsigned char* begin;
  const unsigned char* end;
};

enum class ModuleKind { Executable, Library, Named };

class ModuleRegistration {
 public:
  // `anchor` is any address inside the binary that holds the resources; the
  // module's file is found from it.
  ModuleRegistration(const char* name, ModuleKind kind, const EmbeddedResource* resources, std::size_t count,
                     const void* anchor);
};

}  // namespace resource
