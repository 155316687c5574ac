/*
 * Synthesizes named clips from registered recipes and caches them. A recipe returns finished
 * samples; SoundCanvas is the tool for making them: notes and noise are added into one buffer
 * through a Cursor, then Finish scales the mix and gives the buffer away. Get runs a recipe on the
 * first request and afterwards returns the cached clip, while Synthesize runs it on every call.
 * Recipes, names and cache share one store that lives until the process ends.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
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
        // The cast truncates toward zero, so a negative phase leaves a negative fraction: -0.25
        // becomes 0.75 and reads entry 3072, the trough of the sine.
        double frac = phase - static_cast<double>(static_cast<std::int64_t>(phase));
        if (frac < 0.0) frac += 1.0;
        double pos = frac * kSize;
        int i = static_cast<int>(pos);
        float t = static_cast<float>(pos - i);
        return table_[i] + (table_[i + 1] - table_[i]) * t;
    }

private:
    // The extra entry closes the cycle, so interpolating from entry 4095 has a right-hand
    // neighbour.
    std::array<float, kSize + 1> table_{};
};

const SineTable kSineTable;
inline const SineTable& Sine() { return kSineTable; }

// Deterministic white noise in -1..1 from a sample index.
float Noise(std::uint32_t n) {
    n ^= n >> 16;
    n *= 0x7feb352dU;
    n ^= n >> 15;
    n *= 0x846ca68bU;
    n ^= n >> 16;
    return static_cast<float>(n & 0xFFFFFF) / static_cast<float>(0x7FFFFF) - 1.f;
}

float Oscillator(Wave wave, double phase) {
    const double frac = phase;  // callers keep the phase in 0..1
    switch (wave) {
        case Wave::Sine:
            return Sine()(phase);
        case Wave::Triangle:
            // Rises from -1 at phase 0 to 1 at 0.5 and falls back. Unlike the table lookups it
            // does not wrap, so it relies on a phase in 0..1.
            return static_cast<float>(frac < 0.5 ? 4.0 * frac - 1.0 : 3.0 - 4.0 * frac);
        case Wave::Square:
            // A rounded square (fundamental + two odd partials): bright but not harsh.
            return 0.8f * (Sine()(phase) + Sine()(3.0 * phase) / 3.f + Sine()(5.0 * phase) / 5.f);
        case Wave::Bell:
            return 0.7f * Sine()(phase) + 0.3f * Sine()(2.0 * phase + 0.25);
    }
    return 0.f;
}

}  // namespace

// Note 69 is 440 Hz and each 12 steps double it: 81 gives 880, 57 gives 220.
float MidiToHz(float midi) { return 440.f * std::pow(2.f, (midi - 69.f) / 12.f); }

std::size_t SamplesFor(float seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

// Walks the buffer from one index on, wrapping (music) or clipping (effects)
// without a division per sample.
class SoundCanvas::Cursor {
public:
    Cursor(std::vector<float>& samples, std::int64_t index, bool wrap)
        : samples_(samples), index_(index), size_(static_cast<std::int64_t>(samples.size())), wrap_(wrap) {
        // The remainder of a negative index is negative in C++, hence the second round: in a
        // buffer of 100, -5 becomes 95 and 230 becomes 30. Without wrap the index stays as it is,
        // and Add drops whatever falls outside.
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

SoundCanvas::Cursor SoundCanvas::At(std::int64_t index) { return Cursor(samples_, index, wrap_); }

void SoundCanvas::AddNote(const Note& n) {
    const auto start = static_cast<std::int64_t>(std::lround(n.start * kRate));
    const auto total = static_cast<std::int64_t>((n.duration + n.release) * kRate);
    const auto held = static_cast<std::int64_t>(n.duration * kRate);
    // At least one sample, so an attack or release of 0 does not divide by zero.
    const float attackSamples = std::max(1.f, n.attack * kRate);
    const float releaseSamples = std::max(1.f, n.release * kRate);
    // Decay and glide as per-sample factors: exp/pow per sample would eat
    // most of the generation time of the music loops.
    const float decayStep = n.decay > 0.f ? std::exp(-n.decay / kRate) : 1.f;
    // The factor whose repeated product over the held samples equals freqEnd / freq. For the kick,
    // 130 to 42 Hz over about 7056 samples gives roughly 0.99984 per sample. A glide needs a
    // positive start frequency.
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
        // The linear release multiplies the attack and decay envelopes, which keep running, so a
        // decaying note goes on decaying after the key is let go.
        if (i > held) env *= std::max(0.f, 1.f - static_cast<float>(i - held) / releaseSamples);
        if (i < held) f *= glideStep;
        // The vibrato is slow: refreshing it every 64 samples is plenty.
        if (vibratoDepth > 0.f && (i & 63) == 0)
            vibratoRatio = 1.f + vibratoDepth * Sine()(5.5 * static_cast<double>(i) / kRate);
        // Phase is summed step by step rather than computed from i, so glide and vibrato bend the
        // pitch without a jump in the waveform, which would click.
        phase += f * vibratoRatio / kRate;
        if (phase >= 1.0) phase -= std::floor(phase);
        out.Add(n.amp * env * Oscillator(n.wave, phase));
    }
}

void SoundCanvas::AddNoise(float startSec, float duration, float amp, float decay, float tone, std::uint32_t seed) {
    const auto start = static_cast<std::int64_t>(std::lround(startSec * kRate));
    const auto total = static_cast<std::int64_t>(duration * kRate);
    float low = 0.f;
    float env = 1.f;
    const float step = std::exp(-decay / kRate);
    Cursor out = At(start);
    for (std::int64_t i = 0; i < total; ++i, out.Next()) {
        const float t = static_cast<float>(i) / kRate;
        // The multiplication wraps and places neighbouring seeds far apart; adding the bare seed
        // would give the same noise shifted by one sample.
        const float white = Noise(seed * 2654435761U + static_cast<std::uint32_t>(i));
        // A one-pole low-pass: `low` moves 15% of the way to each new sample, and white - low is
        // the bright remainder that `tone` blends in.
        low += 0.15f * (white - low);
        const float shaped = low * (1.f - tone) + (white - low) * tone;
        // Fades the last 5 ms to avoid a click at the end: with 2.5 ms left the gain is 0.5.
        const float fadeOut = std::min(1.f, (duration - t) * 200.f);
        out.Add(amp * env * fadeOut * shaped);
        env *= step;
    }
}

void SoundCanvas::AddKick(float startSec, float amp) {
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

std::vector<float> SoundCanvas::Finish(float peak) {
    float max = 0.f;
    for (float s : samples_) max = std::max(max, std::abs(s));
    // A practically silent buffer is left alone, as the gain would be huge or a division by zero.
    // Otherwise a loudest sample of 0.5 with peak 0.9 scales everything by 1.8, so note amplitudes
    // matter only relative to each other.
    if (max > 1e-6f) {
        const float gain = peak / max;
        for (float& s : samples_) s *= gain;
    }
    // The canvas gives up its buffer here, so Finish is the last call on it.
    return std::move(samples_);
}

namespace {

struct ClipRecipe {
    SoundSynth::Maker make;
    bool music = false;
};

struct ClipStore {
    std::map<std::string, ClipRecipe, std::less<>> recipes;
    std::vector<std::string> names;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> cache;
};

// A function-local static is built on first use, so registrations made during static
// initialization find it ready.
ClipStore& TheClips() {
    static ClipStore store;
    return store;
}

}  // namespace

bool SoundSynth::Register(std::string_view name, Maker make, bool music) {
    ClipStore& s = TheClips();
    // An empty maker is refused as well, since Synthesize calls it unchecked.
    if (!make || s.recipes.find(name) != s.recipes.end()) return false;
    s.recipes.emplace(std::string(name), ClipRecipe{std::move(make), music});
    s.names.emplace_back(name);
    return true;
}

bool SoundSynth::Synthesize(std::string_view name, AudioClip& out) {
    const ClipStore& s = TheClips();
    auto it = s.recipes.find(name);
    if (it == s.recipes.end()) return false;
    out.name = it->first;
    out.samples = it->second.make();
    out.isMusic = it->second.music;
    return true;
}

const AudioClip* SoundSynth::Get(std::string_view name) {
    auto& cache = TheClips().cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second.get();
    auto clip = std::make_unique<AudioClip>();
    // Unknown names are not remembered, so a clip registered later is still found.
    if (!Synthesize(name, *clip)) return nullptr;
    const AudioClip* result = clip.get();
    // The map owns the clip through a unique_ptr, so pointers already handed out stay valid as the
    // cache grows.
    cache.emplace(std::string(name), std::move(clip));
    return result;
}

const std::vector<std::string>& SoundSynth::ClipNames() { return TheClips().names; }

}  // namespace engine
