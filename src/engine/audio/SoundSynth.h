#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

enum class Wave { Sine, Triangle, Square, Bell };

float MidiToHz(float midi);
// Length in samples of `seconds` at the clip rate.
std::size_t SamplesFor(float seconds);

// A mono buffer that notes and noise are mixed into. Music buffers wrap
// around so a note's tail sounds at the start of the next loop instead of
// being cut; effect buffers clip it.
class SoundCanvas {
public:
    SoundCanvas(std::size_t length, bool wrap) : samples_(length, 0.f), wrap_(wrap) {}

    struct Note {
        float start = 0.f;     // seconds
        float duration = 0.f;  // seconds the key is held
        float freq = 440.f;    // start frequency
        float freqEnd = 0.f;   // glide target (exponential), 0 = none
        float amp = 0.5f;
        Wave wave = Wave::Sine;
        float attack = 0.005f;
        float release = 0.05f;
        float decay = 0.f;    // exponential decay rate while held (1/s), 0 = sustain
        float vibrato = 0.f;  // depth in semitones at 5.5 Hz
    };

    void AddNote(const Note& n);
    // Filtered noise burst: `tone` 0 = dark (low-passed), 1 = bright (high-passed).
    // Noise is a waveform of `seed` and the sample index, not a random draw, so
    // synthesizing never disturbs the program's random sequence.
    void AddNoise(float startSec, float duration, float amp, float decay, float tone, std::uint32_t seed);
    // A kick drum: a sine falling in pitch.
    void AddKick(float startSec, float amp);
    // Normalizes the loudest sample to `peak` and hands the samples over.
    std::vector<float> Finish(float peak);

private:
    class Cursor;
    Cursor At(std::int64_t index);

    std::vector<float> samples_;
    bool wrap_;
};

// The program's sounds, synthesized by our own code and registered by name
// at start-up. A clip is made on its first request and kept for the rest of
// the process.
class SoundSynth {
public:
    using Maker = std::function<std::vector<float>()>;

    // Adds a clip recipe; `music` marks a seamless loop. False, and nothing
    // changes, when the name is taken: a clip once handed out never changes.
    static bool Register(std::string_view name, Maker make, bool music);

    // The clip of that name; null for an unknown name. Main thread only.
    static const AudioClip* Get(std::string_view name);
    // Registered names, in registration order.
    static const std::vector<std::string>& ClipNames();

    // Synthesizes a clip without caching it (benchmarks); false for unknown names.
    static bool Synthesize(std::string_view name, AudioClip& out);
};

}  // namespace engine
