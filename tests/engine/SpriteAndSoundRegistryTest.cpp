/*
 * Exercises two process-wide registries that map names to recipes: painters that draw sprites and
 * functions that synthesize sound clips. A test registers a recipe, fetches the result by name and
 * inspects its pixels or samples. A fetched result is kept, so a second lookup gives the same one.
 * Because the registries outlive a test and refuse a name that is taken, a name reused in another
 * test would make its registration fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/SoundSynth.h"
#include "engine/render/SpritePainter.h"
#include "engine/render/SpriteSheets.h"

// The registries live for the whole process, so every test uses names of its own.

namespace {

using engine::Color;
using engine::SoundCanvas;
using engine::SoundSynth;
using engine::SpritePainter;
using engine::SpriteRecipe;
using engine::SpriteSheets;
using engine::Vec2;

// The circle is given in sprite widths, not pixels: at the default width of 32 its centre is 0.5 *
// 32 = 16 and its radius 0.4 * 32 = 12.8 pixels. That is why other tests probe pixel (16, 16).
SpriteRecipe Disc(Color color, int width = 32, int height = 32, float pixelsPerUnit = 32.f) {
    return {width, height, pixelsPerUnit, [color](SpritePainter& p) {
                p.Fill([](Vec2 q) { return SpritePainter::Circle(q, {0.5f, 0.5f}, 0.4f); }, color);
            }};
}

TEST(SpriteRegistry, ARegisteredPainterIsDrawnOnceAtItsSize) {
    ASSERT_TRUE(SpriteSheets::Register("reg_sheet", "disc", Disc(Color{1, 0, 0, 1}, 40, 80, 20.f)));
    EXPECT_TRUE(SpriteSheets::Has("reg_sheet", "disc"));
    engine::SpriteRef s = SpriteSheets::Get("reg_sheet", "disc");
    ASSERT_TRUE(s);
    EXPECT_FALSE(s.placeholder());
    EXPECT_EQ(s.sheet(), "reg_sheet");
    EXPECT_EQ(s.name(), "disc");
    EXPECT_EQ(s.width(), 40);
    EXPECT_EQ(s.height(), 80);
    // World size is pixels over pixelsPerUnit: 40 / 20 = 2 and 80 / 20 = 4.
    EXPECT_FLOAT_EQ(s.worldSize().x, 2.f);
    EXPECT_FLOAT_EQ(s.worldSize().y, 4.f);
    // Painter units are widths: the disc sits in the top square of the tall sprite.
    Color centre = s.image()->PixelAt(20, 20);
    EXPECT_FLOAT_EQ(centre.r, 1.f);
    EXPECT_FLOAT_EQ(centre.a, 1.f);
    // At width 40 the disc is centred on pixel 20 with a radius of 16, so row 60 is 40 pixels away
    // and the corner about 28, both outside it.
    EXPECT_FLOAT_EQ(s.image()->PixelAt(20, 60).a, 0.f);
    EXPECT_FLOAT_EQ(s.image()->PixelAt(0, 0).a, 0.f);
    EXPECT_EQ(SpriteSheets::Get("reg_sheet", "disc"), s);
    EXPECT_EQ(SpriteSheets::TryGet("reg_sheet", "disc"), s);
    EXPECT_EQ(SpriteSheets::Names("reg_sheet"), std::vector<std::string>{"disc"});
    const auto sheets = SpriteSheets::SheetNames();
    EXPECT_NE(std::find(sheets.begin(), sheets.end(), "reg_sheet"), sheets.end());
}

TEST(SpriteRegistry, AnUnknownNameIsAPlaceholderUntilItIsRegistered) {
    engine::SpriteRef before = SpriteSheets::Get("late_sheet", "disc");
    EXPECT_TRUE(before.placeholder());
    EXPECT_FALSE(SpriteSheets::TryGet("late_sheet", "disc"));
    EXPECT_FALSE(SpriteSheets::Has("late_sheet", "disc"));

    ASSERT_TRUE(SpriteSheets::Register("late_sheet", "disc", Disc(Color{0, 0, 1, 1})));
    engine::SpriteRef after = SpriteSheets::Get("late_sheet", "disc");
    EXPECT_FALSE(after.placeholder());
    EXPECT_TRUE(before.placeholder()) << "a stand-in already handed out stays what it was";
    EXPECT_FLOAT_EQ(after.image()->PixelAt(16, 16).b, 1.f);
}

TEST(SpriteRegistry, ATakenNameOrAnUnpaintableRecipeIsRefused) {
    ASSERT_TRUE(SpriteSheets::Register("dup_sheet", "disc", Disc(Color{0, 1, 0, 1})));
    engine::SpriteRef first = SpriteSheets::Get("dup_sheet", "disc");
    // Red is offered for a name that holds green. The green channel checked below shows that the
    // refused call replaced neither the recipe nor the sprite already drawn.
    EXPECT_FALSE(SpriteSheets::Register("dup_sheet", "disc", Disc(Color{1, 0, 0, 1})));
    EXPECT_EQ(SpriteSheets::Get("dup_sheet", "disc"), first);
    EXPECT_FLOAT_EQ(first.image()->PixelAt(16, 16).g, 1.f);

    // Recipes are checked when registered, not when first drawn, so neither one left at its
    // defaults nor one 0 pixels wide leaves a name behind.
    EXPECT_FALSE(SpriteSheets::Register("dup_sheet", "no_painter", SpriteRecipe{}));
    EXPECT_FALSE(SpriteSheets::Register("dup_sheet", "no_pixels", Disc(Color{1, 1, 1, 1}, 0, 16)));
    EXPECT_FALSE(SpriteSheets::Has("dup_sheet", "no_painter"));
    EXPECT_FALSE(SpriteSheets::Has("dup_sheet", "no_pixels"));
}

TEST(SpriteRegistry, ASingleSpriteIsRegisteredUnderAnEmptyName) {
    ASSERT_TRUE(SpriteSheets::Register("Particles/reg_dot", "", Disc(Color{1, 1, 1, 1})));
    engine::SpriteRef dot = SpriteSheets::GetSingle("Particles/reg_dot");
    EXPECT_FALSE(dot.placeholder());
    EXPECT_EQ(dot, SpriteSheets::Get("Particles/reg_dot", ""));
    // The engine's own default particle needs no registration.
    EXPECT_FALSE(SpriteSheets::GetSingle("Particles/soft").placeholder());
}

// A 0.08 s note at MIDI 69, which is 440 Hz, on a 0.1 s canvas. The canvas sets the clip's length,
// and the 0.5 given to Finish is the peak the next test expects.
std::vector<float> Beep() {
    SoundCanvas c(engine::SamplesFor(0.1f), false);
    SoundCanvas::Note n;
    n.duration = 0.08f;
    n.freq = engine::MidiToHz(69.f);
    c.AddNote(n);
    return c.Finish(0.5f);
}

TEST(SoundRegistry, ARegisteredClipIsSynthesizedOnceWithItsKind) {
    int made = 0;
    // The counter tells synthesis from lookup: two Gets leave it at 1.
    ASSERT_TRUE(SoundSynth::Register("reg_beep", [&made] { ++made; return Beep(); }, false));
    ASSERT_TRUE(SoundSynth::Register("reg_loop", &Beep, true));
    const engine::AudioClip* beep = SoundSynth::Get("reg_beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(SoundSynth::Get("reg_beep"), beep);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(beep->name, "reg_beep");
    EXPECT_FALSE(beep->isMusic);
    EXPECT_TRUE(SoundSynth::Get("reg_loop")->isMusic);
    EXPECT_EQ(beep->samples.size(), engine::SamplesFor(0.1f));
    // Samples swing both ways, so the largest is picked by magnitude; a plain maximum would miss a
    // peak of -0.5.
    const float peak = std::abs(*std::max_element(beep->samples.begin(), beep->samples.end(),
                                                  [](float a, float b) { return std::abs(a) < std::abs(b); }));
    EXPECT_FLOAT_EQ(peak, 0.5f);

    const auto& names = SoundSynth::ClipNames();
    // A missing name gives names.size() as its position. The chain beep < loop < size therefore
    // proves both that the two names are listed and that they keep the order of registration.
    auto at = [&names](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at("reg_beep"), at("reg_loop"));
    EXPECT_LT(at("reg_loop"), static_cast<long>(names.size()));

    engine::AudioClip fresh;
    ASSERT_TRUE(SoundSynth::Synthesize("reg_beep", fresh));
    EXPECT_EQ(made, 2) << "Synthesize never caches";
    EXPECT_EQ(fresh.samples, beep->samples);
}

TEST(SoundRegistry, UnknownNamesGiveNothingAndTakenNamesAreRefused) {
    EXPECT_EQ(SoundSynth::Get("reg_no_such_sound"), nullptr);
    engine::AudioClip out;
    EXPECT_FALSE(SoundSynth::Synthesize("reg_no_such_sound", out));

    ASSERT_TRUE(SoundSynth::Register("reg_once", &Beep, false));
    // The second offer is marked as music, so isMusic still being false below shows that the first
    // registration stands.
    EXPECT_FALSE(SoundSynth::Register("reg_once", [] { return std::vector<float>(10, 0.f); }, true));
    EXPECT_FALSE(SoundSynth::Register("reg_empty", {}, false));
    EXPECT_EQ(SoundSynth::Get("reg_empty"), nullptr);
    EXPECT_FALSE(SoundSynth::Get("reg_once")->isMusic);
    // Begin and end come from two calls, so ClipNames must return a reference to one list; copies
    // would give iterators into different vectors.
    EXPECT_EQ(std::count(SoundSynth::ClipNames().begin(), SoundSynth::ClipNames().end(), "reg_once"), 1);
}

}  // namespace
