#pragma once

// What the drop shadow needs of the X server: whether a compositing manager
// runs (only then can a translucent window blend with what lies under it),
// and keeping the shadow directly below its window. GUI thread.

#include <cstdint>

namespace Velnix {

// True while the screen's compositing-manager selection (_NET_WM_CM_S<n>)
// has an owner.
bool IsCompositingManagerRunning();

// Restacks the native window `window` directly below `sibling`.
void StackBelow(std::uint32_t window, std::uint32_t sibling);

}  // namespace Velnix
