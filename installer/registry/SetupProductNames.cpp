#include "installer/registry/SetupProductNames.h"

#include "updater/config/CSetupProjectController.h"

SetupProductNames SetupProductNamesFrom(const CSetupProjectController& config) {
  return {config.GetProjectName(), config.GetAppName(), config.GetBrandName(), config.GetRegPublisher()};
}
