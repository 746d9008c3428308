#pragma once

// The ALSA simple mixer behind audio::Mixer. Mixer 0 is ALSA's "default"
// device (on a desktop the sound server's own mixer), then one per sound card.

#include "platform/audio/Mixer.h"

namespace alsa {

int CountAlsaMixers();
std::unique_ptr<audio::Mixer> OpenAlsaMixer(int id);

}  // namespace alsa
