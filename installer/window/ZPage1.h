#pragma once

// The installer's first tab: empty, never shown.

#include "dui/core/CContainerUI.h"

namespace installer {

class ZPage1 : public CContainerUI {};

}  // namespace installer
