#pragma once

namespace engine {

/// Registers the audio component types and the sound loader (.wav, .ogg) with the content layer.
void RegisterAudioTypes();

}  // namespace engine
