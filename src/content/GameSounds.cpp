/*
 * Builds the game's effects and music as sample buffers and gives the engine a name and a maker
 * function for each. Every maker follows one path: size a SoundCanvas in seconds, add notes, noise
 * or kicks at times measured from the clip's beginning, and return what Finish makes of the mix.
 * The effects open their canvas with false and the two music loops with true, in step with the
 * music flag in the table of RegisterGameSounds.
 */
#include "content/GameSounds.h"

#include <cstdint>
#include <vector>

#include "engine/audio/SoundSynth.h"

namespace morvessa {
namespace {

using engine::MidiToHz;
using engine::SamplesFor;
using engine::SoundCanvas;
using engine::Wave;

std::vector<float> Fire() {
    SoundCanvas c(SamplesFor(0.25f), false);
    // The pitch falls from 950 to 260 Hz within 0.2 s, which leaves 0.05 s of the canvas after the
    // note.
    SoundCanvas::Note sweep;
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
    SoundCanvas c(SamplesFor(0.4f), false);
    c.AddNoise(0.f, 0.38f, 0.7f, 11.f, 0.2f, 23);
    // Glassy shards: short high pings at fixed, slightly detuned pitches.
    const float shards[] = {2637.f, 3136.f, 2349.f, 3520.f};
    for (int i = 0; i < 4; ++i) {
        SoundCanvas::Note n;
        // The pings start 15 ms apart and overlap: the last one starts at 0.045 s and ends at
        // 0.125 s, well inside the 0.4 s canvas.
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
    SoundCanvas c(SamplesFor(0.14f), false);
    SoundCanvas::Note n;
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
    SoundCanvas c(SamplesFor(0.05f), false);
    SoundCanvas::Note n;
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
    SoundCanvas c(SamplesFor(0.45f), false);
    SoundCanvas::Note a;
    a.duration = 0.07f;
    a.freq = MidiToHz(83);  // B5
    a.amp = 0.4f;
    a.wave = Wave::Square;
    a.release = 0.01f;
    c.AddNote(a);
    // The second note starts as a copy, so it keeps the square wave and the loudness of the first.
    // It begins at 0.075 s, 5 ms after the first has ended, and rings about four times as long.
    SoundCanvas::Note b = a;
    b.start = 0.075f;
    b.duration = 0.3f;
    b.freq = MidiToHz(88);  // E6
    b.decay = 7.f;
    b.release = 0.05f;
    c.AddNote(b);
    return c.Finish(0.7f);
}

std::vector<float> Win() {
    SoundCanvas c(SamplesFor(1.1f), false);
    const int notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        SoundCanvas::Note n;
        // Notes follow every 0.12 s and last 0.11 s, so they stay separate. The fourth starts at
        // 0.36 s and is held until 0.81 s, with a decay and vibrato that the others lack; the
        // canvas of 1.1 s has to outlast it.
        n.start = 0.12f * i;
        n.duration = last ? 0.45f : 0.11f;
        n.freq = MidiToHz(static_cast<float>(notes[i]));
        n.amp = 0.4f;
        n.wave = Wave::Triangle;
        n.decay = last ? 2.5f : 0.f;
        n.release = last ? 0.15f : 0.04f;
        n.vibrato = last ? 0.15f : 0.f;
        c.AddNote(n);
        // Copied after the note is complete, so the quiet sine an octave above shares its timing,
        // decay and vibrato.
        SoundCanvas::Note octave = n;
        octave.freq *= 2.f;
        octave.amp = 0.15f;
        octave.wave = Wave::Sine;
        c.AddNote(octave);
    }
    return c.Finish(0.8f);
}

std::vector<float> Lose() {
    SoundCanvas c(SamplesFor(1.3f), false);
    const int notes[] = {67, 66, 65, 64};  // G4 F#4 F4 E4, sliding down
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        SoundCanvas::Note n;
        n.start = 0.22f * i;
        n.duration = last ? 0.5f : 0.2f;
        n.freq = MidiToHz(static_cast<float>(notes[i]));
        // A factor of 0.94 is close to one semitone down, so the held E4 keeps sinking by the step
        // that separates the notes before it. It ends at 0.66 + 0.5 = 1.16 s.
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
    // Seconds per beat, about 0.652. The canvas takes 4 beats for each of 8 bars, about 20.9 s, so
    // a change of tempo or bar count moves the loop's length along with its notes.
    constexpr float beat = 60.f / 92.f;
    constexpr int bars = 8;
    SoundCanvas c(SamplesFor(beat * 4 * bars), true);
    const int chords[4][4] = {{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 64}};
    const int bass[4] = {36, 33, 29, 31};
    // One melody note per beat (0 = rest), two 4-bar phrases.
    const int melody[bars * 4] = {76, 79, 0, 77, 76, 72, 0, 74, 72, 69, 0, 72, 74, 0, 71, 0,
                                  76, 79, 81, 79, 76, 0, 74, 72, 69, 72, 74, 0, 71, 74, 72, 0};
    for (int bar = 0; bar < bars; ++bar) {
        const float t0 = bar * 4 * beat;
        // Four chords serve eight bars: the progression plays twice, under the two halves of the
        // melody.
        const auto& chord = chords[bar % 4];
        for (int k = 0; k < 4; ++k) {
            SoundCanvas::Note pad;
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
            SoundCanvas::Note b;
            b.start = t0 + half * 2 * beat;
            b.duration = 1.6f * beat;
            // The second half of the bar plays 7 semitones, a fifth, above the root: in the first
            // bar 36 and then 43.
            b.freq = MidiToHz(static_cast<float>(bass[bar % 4] + (half ? 7 : 0)));
            b.amp = 0.22f;
            b.attack = 0.02f;
            b.decay = 0.8f;
            b.release = 0.3f;
            c.AddNote(b);
        }
        for (int k = 0; k < 4; ++k) {
            // The table is read at bar * 4 + k, so it needs four entries for each bar; the third
            // beat of the second bar is entry 6, a rest.
            const int m = melody[bar * 4 + k];
            if (m == 0) continue;
            SoundCanvas::Note n;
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
    // Seconds per beat, 0.46875, which makes the 32 beats exactly 15 s.
    constexpr float beat = 60.f / 128.f;
    constexpr int bars = 8;
    SoundCanvas c(SamplesFor(beat * 4 * bars), true);
    const int chords[4][3] = {{69, 72, 76}, {65, 69, 72}, {72, 76, 79}, {67, 71, 74}};
    const int bass[4] = {33, 29, 36, 31};
    const int arpOrder[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int bar = 0; bar < bars; ++bar) {
        const float t0 = bar * 4 * beat;
        const int chordIndex = bar % 4;
        for (int e = 0; e < 8; ++e) {
            SoundCanvas::Note b;
            b.start = t0 + e * beat / 2;
            b.duration = beat / 2 - 0.04f;
            // The last eighth of each half bar (e = 3 and e = 7) jumps an octave, for example from
            // 33 to 45.
            b.freq = MidiToHz(static_cast<float>(bass[chordIndex] + ((e % 4 == 3) ? 12 : 0)));
            b.amp = 0.2f;
            b.wave = Wave::Square;
            b.attack = 0.004f;
            b.decay = 4.f;
            b.release = 0.03f;
            c.AddNote(b);
        }
        for (int s = 0; s < 16; ++s) {
            SoundCanvas::Note a;
            a.start = t0 + s * beat / 4;
            a.duration = beat / 4 - 0.02f;
            // The eight-step order runs twice in a bar and picks one of the chord's three notes.
            // From the fifth bar on, the sixteenth that falls on a beat is raised an octave, such
            // as 69 to 81, which lifts the second half of the loop.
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
                // The last argument differs for every snare hit: bar * 8 + k runs from 1 to 59
                // without repeats. The hats below start at 1000 and so share no value with the
                // snares.
                c.AddNoise(t, 0.16f, 0.3f, 22.f, 0.5f, static_cast<std::uint32_t>(bar * 8 + k));
                SoundCanvas::Note body;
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

}  // namespace

void RegisterGameSounds() {
    struct Clip {
        const char* name;
        std::vector<float> (*make)();
        bool music;
    };
    // The names are the keys under which the game's sounds are known. The table holds pointers to
    // the makers, so building it synthesizes nothing.
    const Clip clips[] = {
        {"fire", &Fire, false},           {"break", &Break, false},
        {"bounce", &Bounce, false},       {"win", &Win, false},
        {"lose", &Lose, false},           {"click", &Click, false},
        {"coin", &Coin, false},           {"music_main", &MusicMain, true},
        {"music_battle", &MusicBattle, true},
    };
    for (const Clip& clip : clips) engine::SoundSynth::Register(clip.name, clip.make, clip.music);
}

}  // namespace morvessa
