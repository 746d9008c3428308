/*
 * Holds the registered StartupPhases in a function-local static. Current hands out a do-nothing
 * instance while none is set.
 */
#include "client/common/StartupPhases.h"

namespace {

StartupPhases*& CurrentPhases() {
  static StartupPhases* current = nullptr;
  return current;
}

}  // namespace

StartupPhases& StartupPhases::Current() {
  static StartupPhases none;
  StartupPhases* current = CurrentPhases();
  return current != nullptr ? *current : none;
}

void StartupPhases::SetCurrent(StartupPhases* phases) { CurrentPhases() = phases; }
