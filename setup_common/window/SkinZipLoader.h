#pragma once

// The setup programs carry their skin images as a ZIP archive embedded as a
// program resource (type "ZIPRES"); this hands it to the toolkit, so that
// every skin image name is read from it. GUI thread.

#include "platform/types.h"

// Loads resource ("ZIPRES", resourceId) of the toolkit's resource module (its
// instance when set, else the running executable) as the toolkit's in-memory
// skin archive. False, and the skin left as it was, when the resource is
// missing, empty or not an archive.
bool LoadSkinZipFromResource(int resourceId);
