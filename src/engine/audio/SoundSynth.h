#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// The game's sounds, synthesized by our own code (notes, envelopes, a few
// voices). Sound effects: "fire", "break", "bounce", "win", "lose", "click",
// "coin"; music loops: "music_main" (calm, for the menus) and "music_battle"
// (upbeat, for the levels).
class SoundSynth {
public:
    // The clip of that name, synthesized on first request and kept for the
    // rest of the process; null for an unknown name. Main thread only.
    static const AudioClip* Get(std::string_view name);
    static const std::vector<std::string>& ClipNames();

    // Synthesizes a clip without caching it (benchmarks); null for unknown names.
    static bool Synthesize(std::string_view name, AudioClip& out);
};

}  // namespace engine
