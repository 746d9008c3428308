/*
 * Keeps the process-wide exit state in one file-local integer.
 */
#include "client/common/ExitState.h"

namespace {
int g_exitState = kExitStateNone;
}  // namespace

int GetExitState() { return g_exitState; }

void SetExitState(int state) { g_exitState = state; }
