#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numbers>

namespace engine {
namespace {

constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

// A sine table: the music loops need a few million oscillator samples and
// std::sin on each would eat most of the generation budget.
class SineTable {
public:
    static constexpr int kSize = 4096;
    SineTable() {
        for (int i = 0; i <= kSize; ++i) table_[i] = std::sin(kTwoPi * i / kSize);
    }
    // phase in cycles (any value; the fractional part is used)
    float operator()(double phase) const {
        double frac = phase - static_cast<double>(static_cast<std::int64_t>(phase));
        if (frac < 0.0) frac += 1.0;
        double pos = frac * kSize;
        int i = static_cast<int>(pos);
        float t = static_cast<float>(pos - i);
        return table_[i] + (table_[i + 1] - table_[i]) * t;
    }

private:
    std::array<float, kSize + 1> table_{};
};

const SineTable kSineTable;
inline const SineTable& Sine() { return kSineTable; }

// Deterministic white noise in -1..1 from a sample index: a waveform, not a
// random draw, so synthesizing a clip never disturbs the game's random sequence.
float Noise(std::uint32_t n) {
    n ^= n >> 16;
    n *= 0x7feb352dU;
    n ^= n >> 15;
    n *= 0x846ca68bU;
    n ^= n >> 16;
    return static_cast<float>(n & 0xFFFFFF) / static_cast<float>(0x7FFFFF) - 1.f;
}

float MidiToHz(float midi) { return 440.f * std::pow(2.f, (midi - 69.f) / 12.f); }

enum class Wave { Sine, Triangle, Square, Bell };

float Oscillator(Wave wave, double phase) {
    const double frac = phase;  // callers keep the phase in 0..1
    switch (wave) {
        case Wave::Sine:
            return Sine()(phase);
        case Wave::Triangle:
            return static_cast<float>(frac < 0.5 ? 4.0 * frac - 1.0 : 3.0 - 4.0 * frac);
        case Wave::Square:
            // A rounded square (fundamental + two odd partials): bright but not harsh.
            return 0.8f * (Sine()(phase) + Sine()(3.0 * phase) / 3.f + Sine()(5.0 * phase) / 5.f);
        case Wave::Bell:
            return 0.7f * Sine()(phase) + 0.3f * Sine()(2.0 * phase + 0.25);
    }
    return 0.f;
}

// Writes into a clip buffer; music clips wrap around so a note's tail sounds
// at the start of the next loop instead of being cut.
class Canvas {
public:
    Canvas(std::size_t length, bool wrap) : samples_(length, 0.f), wrap_(wrap) {}

    // Walks the buffer from one index on, wrapping (music) or clipping (effects)
    // without a division per sample.
    class Cursor {
    public:
        Cursor(std::vector<float>& samples, std::int64_t index, bool wrap)
            : samples_(samples), index_(index), size_(static_cast<std::int64_t>(samples.size())), wrap_(wrap) {
            if (wrap_ && size_ > 0) index_ = ((index_ % size_) + size_) % size_;
        }
        void Add(float value) {
            if (index_ >= 0 && index_ < size_) samples_[static_cast<std::size_t>(index_)] += value;
        }
        void Next() {
            if (++index_ == size_ && wrap_) index_ = 0;
        }

    private:
        std::vector<float>& samples_;
        std::int64_t index_;
        std::int64_t size_;
        bool wrap_;
    };
    Cursor At(std::int64_t index) { return Cursor(samples_, index, wrap_); }

    struct Note {
        float start = 0.f;     // seconds
        float duration = 0.f;  // seconds the key is held
        float freq = 440.f;    // start frequency
        float freqEnd = 0.f;   // glide target (exponential), 0 = none
        float amp = 0.5f;
        Wave wave = Wave::Sine;
        float attack = 0.005f;
        float release = 0.05f;
        float decay = 0.f;  // exponential decay rate while held (1/s), 0 = sustain
        float vibrato = 0.f;  // depth in semitones at 5.5 Hz
    };

    void AddNote(const Note& n) {
        const auto start = static_cast<std::int64_t>(std::lround(n.start * kRate));
        const auto total = static_cast<std::int64_t>((n.duration + n.release) * kRate);
        const auto held = static_cast<std::int64_t>(n.duration * kRate);
        const float attackSamples = std::max(1.f, n.attack * kRate);
        const float releaseSamples = std::max(1.f, n.release * kRate);
        // Decay and glide as per-sample factors: exp/pow per sample would eat
        // most of the generation time of the music loops.
        const float decayStep = n.decay > 0.f ? std::exp(-n.decay / kRate) : 1.f;
        const float glideStep =
            (n.freqEnd > 0.f && n.duration > 0.f) ? std::exp(std::log(n.freqEnd / n.freq) / (n.duration * kRate)) : 1.f;
        // Vibrato depth as a frequency ratio (small depths: 2^(d/12) ~ 1 + d ln2 / 12).
        const float vibratoDepth = n.vibrato * std::numbers::ln2_v<float> / 12.f;
        float decayEnv = 1.f;
        float f = n.freq;
        float vibratoRatio = 1.f;
        double phase = 0.0;
        Cursor out = At(start);
        for (std::int64_t i = 0; i < total; ++i, out.Next()) {
            float env = i < attackSamples ? static_cast<float>(i) / attackSamples : 1.f;
            env *= decayEnv;
            decayEnv *= decayStep;
            if (i > held) env *= std::max(0.f, 1.f - static_cast<float>(i - held) / releaseSamples);
            if (i < held) f *= glideStep;
            // The vibrato is slow: refreshing it every 64 samples is plenty.
            if (vibratoDepth > 0.f && (i & 63) == 0)
                vibratoRatio = 1.f + vibratoDepth * Sine()(5.5 * static_cast<double>(i) / kRate);
            phase += f * vibratoRatio / kRate;
            if (phase >= 1.0) phase -= std::floor(phase);
            out.Add(n.amp * env * Oscillator(n.wave, phase));
        }
    }

    // Filtered noise burst: `tone` 0 = dark (low-passed), 1 = bright (high-passed).
    void AddNoise(float startSec, float duration, float amp, float decay, float tone, std::uint32_t seed) {
        const auto start = static_cast<std::int64_t>(std::lround(startSec * kRate));
        const auto total = static_cast<std::int64_t>(duration * kRate);
        float low = 0.f;
        float env = 1.f;
        const float step = std::exp(-decay / kRate);
        Cursor out = At(start);
        for (std::int64_t i = 0; i < total; ++i, out.Next()) {
            const float t = static_cast<float>(i) / kRate;
            const float white = Noise(seed * 2654435761U + static_cast<std::uint32_t>(i));
            low += 0.15f * (white - low);
            const float shaped = low * (1.f - tone) + (white - low) * tone;
            const float fadeOut = std::min(1.f, (duration - t) * 200.f);
            out.Add(amp * env * fadeOut * shaped);
            env *= step;
        }
    }

    // A kick drum: a sine falling in pitch.
    void AddKick(float startSec, float amp) {
        Note n;
        n.start = startSec;
        n.duration = 0.16f;
        n.freq = 130.f;
        n.freqEnd = 42.f;
        n.amp = amp;
        n.attack = 0.002f;
        n.decay = 14.f;
        n.release = 0.03f;
        AddNote(n);
    }

    std::vector<float> Finish(float peak) {
        float max = 0.f;
        for (float s : samples_) max = std::max(max, std::abs(s));
        if (max > 1e-6f) {
            const float gain = peak / max;
            for (float& s : samples_) s *= gain;
        }
        return std::move(samples_);
    }

private:
    std::vector<float> samples_;
    bool wrap_;
};

std::size_t Samples(float seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

std::vector<float> Fire() {
    Canvas c(Samples(0.25f), false);
    Canvas::Note sweep;
    sweep.duration = 0.2f;
    sweep.freq = 950.f;
    sweep.freqEnd = 260.f;
    sweep.amp = 0.5f;
    sweep.wave = Wave::Triangle;
    sweep.decay = 6.f;
    sweep.release = 0.04f;
    c.AddNote(sweep);
    c.AddNoise(0.f, 0.22f, 0.35f, 14.f, 0.6f, 11);
    return c.Finish(0.8f);
}

std::vector<float> Break() {
    Canvas c(Samples(0.4f), false);
    c.AddNoise(0.f, 0.38f, 0.7f, 11.f, 0.2f, 23);
    // Glassy shards: short high pings at fixed, slightly detuned pitches.
    const float shards[] = {2637.f, 3136.f, 2349.f, 3520.f};
    for (int i = 0; i < 4; ++i) {
        Canvas::Note n;
        n.start = 0.015f * i;
        n.duration = 0.08f;
        n.freq = shards[i];
        n.amp = 0.18f;
        n.wave = Wave::Bell;
        n.decay = 30.f;
        n.release = 0.05f;
        c.AddNote(n);
    }
    return c.Finish(0.8f);
}

std::vector<float> Bounce() {
    Canvas c(Samples(0.14f), false);
    Canvas::Note n;
    n.duration = 0.1f;
    n.freq = 560.f;
    n.freqEnd = 360.f;
    n.amp = 0.6f;
    n.wave = Wave::Triangle;
    n.decay = 22.f;
    n.release = 0.03f;
    c.AddNote(n);
    return c.Finish(0.7f);
}

std::vector<float> Click() {
    Canvas c(Samples(0.05f), false);
    Canvas::Note n;
    n.duration = 0.03f;
    n.freq = 1800.f;
    n.amp = 0.5f;
    n.decay = 90.f;
    n.attack = 0.001f;
    n.release = 0.015f;
    c.AddNote(n);
    c.AddNoise(0.f, 0.01f, 0.2f, 300.f, 1.f, 5);
    return c.Finish(0.6f);
}

std::vector<float> Coin() {
    Canvas c(Samples(0.45f), false);
    Canvas::Note a;
    a.duration = 0.07f;
    a.freq = MidiToHz(83);  // B5
    a.amp = 0.4f;
    a.wave = Wave::Square;
    a.release = 0.01f;
    c.AddNote(a);
    Canvas::Note b = a;
    b.start = 0.075f;
    b.duration = 0.3f;
    b.freq = MidiToHz(88);  // E6
    b.decay = 7.f;
    b.release = 0.05f;
    c.AddNote(b);
    return c.Finish(0.7f);
}

std::vector<float> Win() {
    Canvas c(Samples(1.1f), false);
    const int notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        Canvas::Note n;
        n.start = 0.12f * i;
        n.duration = last ? 0.45f : 0.11f;
        n.freq = MidiToHz(static_cast<float>(notes[i]));
        n.amp = 0.4f;
        n.wave = Wave::Triangle;
        n.decay = last ? 2.5f : 0.f;
        n.release = last ? 0.15f : 0.04f;
        n.vibrato = last ? 0.15f : 0.f;
        c.AddNote(n);
        Canvas::Note octave = n;
        octave.freq *= 2.f;
        octave.amp = 0.15f;
        octave.wave = Wave::Sine;
        c.AddNote(octave);
    }
    return c.Finish(0.8f);
}

std::vector<float> Lose() {
    Canvas c(Samples(1.3f), false);
    const int notes[] = {67, 66, 65, 64};  // G4 F#4 F4 E4, sliding down
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        Canvas::Note n;
        n.start = 0.22f * i;
        n.duration = last ? 0.5f : 0.2f;
        n.freq = MidiToHz(static_cast<float>(notes[i]));
        n.freqEnd = last ? n.freq * 0.94f : 0.f;
        n.amp = 0.45f;
        n.wave = Wave::Triangle;
        n.release = last ? 0.12f : 0.03f;
        n.vibrato = last ? 0.3f : 0.f;
        c.AddNote(n);
    }
    return c.Finish(0.8f);
}

// Calm menu loop: 8 bars at 92 bpm over Cmaj7 - Am7 - Fmaj7 - G6, soft pad,
// round bass, a bell melody on a pentatonic line.
std::vector<float> MusicMain() {
    constexpr float beat = 60.f / 92.f;
    constexpr int bars = 8;
    Canvas c(Samples(beat * 4 * bars), true);
    const int chords[4][4] = {{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 64}};
    const int bass[4] = {36, 33, 29, 31};
    // One melody note per beat (0 = rest), two 4-bar phrases.
    const int melody[bars * 4] = {76, 79, 0, 77, 76, 72, 0, 74, 72, 69, 0, 72, 74, 0, 71, 0,
                                  76, 79, 81, 79, 76, 0, 74, 72, 69, 72, 74, 0, 71, 74, 72, 0};
    for (int bar = 0; bar < bars; ++bar) {
        const float t0 = bar * 4 * beat;
        const auto& chord = chords[bar % 4];
        for (int k = 0; k < 4; ++k) {
            Canvas::Note pad;
            pad.start = t0;
            pad.duration = 4 * beat - 0.2f;
            pad.freq = MidiToHz(static_cast<float>(chord[k]));
            pad.amp = 0.09f;
            pad.wave = k % 2 ? Wave::Triangle : Wave::Sine;
            pad.attack = 0.6f;
            pad.release = 0.8f;
            pad.vibrato = 0.04f;
            c.AddNote(pad);
        }
        for (int half = 0; half < 2; ++half) {
            Canvas::Note b;
            b.start = t0 + half * 2 * beat;
            b.duration = 1.6f * beat;
            b.freq = MidiToHz(static_cast<float>(bass[bar % 4] + (half ? 7 : 0)));
            b.amp = 0.22f;
            b.attack = 0.02f;
            b.decay = 0.8f;
            b.release = 0.3f;
            c.AddNote(b);
        }
        for (int k = 0; k < 4; ++k) {
            const int m = melody[bar * 4 + k];
            if (m == 0) continue;
            Canvas::Note n;
            n.start = t0 + k * beat;
            n.duration = 0.9f * beat;
            n.freq = MidiToHz(static_cast<float>(m));
            n.amp = 0.16f;
            n.wave = Wave::Bell;
            n.attack = 0.01f;
            n.decay = 2.2f;
            n.release = 0.4f;
            c.AddNote(n);
        }
    }
    return c.Finish(0.7f);
}

// Upbeat level loop: 8 bars at 128 bpm over Am - F - C - G, driving eighth-note
// bass, sixteenth arpeggio, kick on every beat, snare on 2 and 4, off-beat hats.
std::vector<float> MusicBattle() {
    constexpr float beat = 60.f / 128.f;
    constexpr int bars = 8;
    Canvas c(Samples(beat * 4 * bars), true);
    const int chords[4][3] = {{69, 72, 76}, {65, 69, 72}, {72, 76, 79}, {67, 71, 74}};
    const int bass[4] = {33, 29, 36, 31};
    const int arpOrder[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int bar = 0; bar < bars; ++bar) {
        const float t0 = bar * 4 * beat;
        const int chordIndex = bar % 4;
        for (int e = 0; e < 8; ++e) {
            Canvas::Note b;
            b.start = t0 + e * beat / 2;
            b.duration = beat / 2 - 0.04f;
            b.freq = MidiToHz(static_cast<float>(bass[chordIndex] + ((e % 4 == 3) ? 12 : 0)));
            b.amp = 0.2f;
            b.wave = Wave::Square;
            b.attack = 0.004f;
            b.decay = 4.f;
            b.release = 0.03f;
            c.AddNote(b);
        }
        for (int s = 0; s < 16; ++s) {
            Canvas::Note a;
            a.start = t0 + s * beat / 4;
            a.duration = beat / 4 - 0.02f;
            a.freq = MidiToHz(static_cast<float>(chords[chordIndex][arpOrder[s % 8]] + (bar >= 4 && s % 4 == 0 ? 12 : 0)));
            a.amp = 0.07f;
            a.wave = Wave::Square;
            a.attack = 0.003f;
            a.decay = 9.f;
            a.release = 0.03f;
            c.AddNote(a);
        }
        for (int k = 0; k < 4; ++k) {
            const float t = t0 + k * beat;
            c.AddKick(t, 0.55f);
            if (k % 2 == 1) {
                c.AddNoise(t, 0.16f, 0.3f, 22.f, 0.5f, static_cast<std::uint32_t>(bar * 8 + k));
                Canvas::Note body;
                body.start = t;
                body.duration = 0.05f;
                body.freq = 210.f;
                body.amp = 0.12f;
                body.wave = Wave::Triangle;
                body.decay = 25.f;
                body.release = 0.03f;
                c.AddNote(body);
            }
            c.AddNoise(t + beat / 2, 0.05f, 0.12f, 70.f, 1.f, static_cast<std::uint32_t>(1000 + bar * 8 + k));
        }
    }
    return c.Finish(0.7f);
}

struct ClipSpec {
    const char* name;
    std::vector<float> (*make)();
    bool music;
};

const ClipSpec kClips[] = {
    {"fire", &Fire, false},           {"break", &Break, false},
    {"bounce", &Bounce, false},       {"win", &Win, false},
    {"lose", &Lose, false},           {"click", &Click, false},
    {"coin", &Coin, false},           {"music_main", &MusicMain, true},
    {"music_battle", &MusicBattle, true},
};

}  // namespace

bool SoundSynth::Synthesize(std::string_view name, AudioClip& out) {
    for (const auto& clip : kClips) {
        if (name == clip.name) {
            out.name = clip.name;
            out.samples = clip.make();
            out.isMusic = clip.music;
            return true;
        }
    }
    return false;
}

const AudioClip* SoundSynth::Get(std::string_view name) {
    static std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second.get();
    auto clip = std::make_unique<AudioClip>();
    if (!Synthesize(name, *clip)) return nullptr;
    const AudioClip* result = clip.get();
    cache.emplace(std::string(name), std::move(clip));
    return result;
}

const std::vector<std::string>& SoundSynth::ClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& clip : kClips) v.emplace_back(clip.name);
        return v;
    }();
    return names;
}

}  // namespace engine
