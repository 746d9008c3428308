/*
 * Copies four names from a loaded setup configuration into a SetupProductNames, in the struct's
 * field order.
 */
#include "installer/registry/SetupProductNames.h"

#include "setup_common/config/CSetupProjectController.h"

SetupProductNames SetupProductNamesFrom(const CSetupProjectController& config) {
  return {config.GetProjectName(), config.GetAppName(), config.GetBrandName(), config.GetRegPublisher()};
}
