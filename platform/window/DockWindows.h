#pragma once

// The desktop's dock windows (panels and task bars): unmapped to hide them,
// mapped to show them again. Works on every dock window of the display, so a
// later process can show what an earlier one hid. Any thread.

// Returns how many dock windows were changed.
int SetDockWindowsVisible(bool visible);
