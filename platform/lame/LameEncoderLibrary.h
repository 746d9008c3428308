#pragma once

// The MP3 encoder's stream interface over libmp3lame, which is loaded with
// dlopen when the entry points are asked for, so that a machine without it
// still runs everything else.

#include "platform/audio/Mp3EncoderLibrary.h"

namespace lame {

bool LoadLameEncoderLibrary(const char* libraryName, audio::Mp3EncoderEntryPoints* entryPoints);

}  // namespace lame
