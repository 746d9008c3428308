#include "setup_common/window/SkinZipLoader.h"

#include "dui/window/CPaintManagerUI.h"
#include "platform/resource/Resources.h"

bool LoadSkinZipFromResource(int resourceId) {
  HINSTANCE module = CPaintManagerUI::GetInstance();
  if (module == nullptr) module = resource::ExecutableModule();
  std::optional<std::string_view> archive = resource::FindResource(module, "ZIPRES", resourceId);
  if (!archive || archive->empty()) return false;
  // The toolkit keeps its own copy for as long as the process runs.
  return CPaintManagerUI::SetResourceZip(archive->data(), static_cast<unsigned>(archive->size()));
}
