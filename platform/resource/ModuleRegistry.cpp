/*
 * Keeps the process-wide list of module records that HINSTANCE handles point at, and looks up
 * resources in them. Each ModuleRegistration adds a record or appends its resources to a matching
 * one; ExecutableModule, ModuleByName and ModuleFromFile find records by predicate, creating the
 * executable's or a file's record when needed. Add and Find each hold the registry's mutex, and
 * the deque keeps handed-out pointers valid as records are added.
 */
#include "platform/resource/Resources.h"

#include "platform/process/Process.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <mutex>
#include <vector>

// A module handle points at one of these records; they live until exit.
struct HINSTANCE__ {
  std::string name;
  resource::ModuleKind kind;
  std::string path;
  std::vector<resource::EmbeddedResource> resources;
};

namespace resource {
namespace {

class ModuleRegistry {
 public:
  static ModuleRegistry& Instance() {
    static ModuleRegistry registry;
    return registry;
  }

  HINSTANCE Add(std::string name, ModuleKind kind, std::string path, std::vector<EmbeddedResource> resources) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Several registrations of one module (the program's own, or one named)
    // add to it.
    for (HINSTANCE__& m : m_modules) {
      // Every Executable registration merges into the one executable record; Library and Named
      // ones merge only with the same kind and an equal non-empty name, so an empty-named record,
      // as ModuleFromFile adds, is never merged into.
      bool same = kind == ModuleKind::Executable ? m.kind == kind : !name.empty() && m.kind == kind && m.name == name;
      if (!same) continue;
      m.resources.insert(m.resources.end(), resources.begin(), resources.end());
      return &m;
    }
    m_modules.push_back({std::move(name), kind, std::move(path), std::move(resources)});
    return &m_modules.back();
  }

  template <class Predicate>
  HINSTANCE Find(Predicate predicate) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = std::find_if(m_modules.begin(), m_modules.end(), predicate);
    return it == m_modules.end() ? nullptr : &*it;
  }

 private:
  std::mutex m_lock;
  std::deque<HINSTANCE__> m_modules;  // deque: records never move
};

bool EqualsNoCaseAscii(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string FileOfAddress(const void* anchor) {
  Dl_info info{};
  if (dladdr(anchor, &info) == 0 || !info.dli_fname) return {};
  return info.dli_fname;
}

}  // namespace

ModuleRegistration::ModuleRegistration(const char* name, ModuleKind kind, const EmbeddedResource* resources,
                                       std::size_t count, const void* anchor) {
  // A library's file is found from the address inside it; the executable and named modules take
  // the running executable's path.
  std::string path = kind == ModuleKind::Library ? FileOfAddress(anchor) : process::OwnExecutablePath();
  ModuleRegistry::Instance().Add(name, kind, std::move(path),
                                 std::vector<EmbeddedResource>(resources, resources + count));
}

HINSTANCE ExecutableModule() {
  auto& registry = ModuleRegistry::Instance();
  static std::once_flag once;
  // call_once runs this check only on the first call, giving the program an executable record even
  // when no registration brought resources.
  std::call_once(once, [&registry] {
    if (!registry.Find([](const HINSTANCE__& m) { return m.kind == ModuleKind::Executable; })) {
      registry.Add({}, ModuleKind::Executable, process::OwnExecutablePath(), {});
    }
  });
  return registry.Find([](const HINSTANCE__& m) { return m.kind == ModuleKind::Executable; });
}

HINSTANCE ModuleByName(std::string_view name) {
  return ModuleRegistry::Instance().Find(
      [name](const HINSTANCE__& m) { return m.kind != ModuleKind::Executable && m.name == name; });
}

HINSTANCE ModuleFromFile(const std::string& path) {
  auto& registry = ModuleRegistry::Instance();
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  // Only records this function adds match: named, empty name, no resources, same path. Its own
  // mutex keeps two callers with one path from both adding a record between Find and Add.
  HINSTANCE found = registry.Find([&path](const HINSTANCE__& m) {
    return m.kind == ModuleKind::Named && m.resources.empty() && m.path == path && m.name.empty();
  });
  return found ? found : registry.Add({}, ModuleKind::Named, path, {});
}

std::string ModuleFilePath(HINSTANCE module) { return module ? module->path : std::string(); }

std::optional<std::string_view> FindResource(HINSTANCE module, std::string_view type, int id) {
  if (!module) return std::nullopt;
  for (const EmbeddedResource& r : module->resources) {
    // The first resource with this id and type wins.
    if (r.id == id && EqualsNoCaseAscii(r.type, type)) {
      return std::string_view(reinterpret_cast<const char*>(r.begin), static_cast<size_t>(r.end - r.begin));
    }
  }
  return std::nullopt;
}

}  // namespace resource
