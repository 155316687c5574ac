#pragma once

#include <string>
#include <vector>

namespace engine {

// A sound as our own synthesizer produced it: mono float samples in -1..1.
// Device independent; the Audio system converts it once per device format.
struct AudioClip {
    static constexpr int kSampleRate = 44100;

    std::string name;
    std::vector<float> samples;
    bool isMusic = false;  // a seamless loop (its tail is folded into its start)

    float lengthSeconds() const { return static_cast<float>(samples.size()) / kSampleRate; }
};

}  // namespace engine
