#pragma once

// Qt key codes to the virtual-key codes that keyboard messages carry.

#include "platform/types.h"

namespace dui {

// 0 for keys without a virtual-key code of their own.
WPARAM VirtualKeyFromQtKey(int qtKey);

}  // namespace dui
