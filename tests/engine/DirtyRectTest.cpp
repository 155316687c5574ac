// A window drawn into its own surface repaints only the rectangles that
// changed; what it shows must be what drawing every frame whole shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/SpritePainter.h"
#include "engine/render/SpriteSheets.h"

using namespace engine;

namespace {

// The variable this test gives the device (the game names its own).
constexpr const char* kPathVariable = "ENGINE_TEST_RENDERER";


struct DirtyScene {
    Vec2 mover{60.f, 200.f};
    float turn = 0.f;
    int score = 10;
    float edgeX = 300.f;  // a sprite half off the right edge
    float barTurn = 10.f;
    float scatter = 0.f;  // twelve small sprites far apart, moved together
    Vec2 natural{150.f, 400.f};  // a sprite at its own size: a plain copy
};

SpriteRef DirtySprite(const char* name, SpritePainter::Sdf shape, SpritePainter::Shade shade) {
    SpriteSheets::Register("dirty_test", name, {40, 40, 40.f, [shape, shade](SpritePainter& p) { p.Fill(shape, shade); }});
    return SpriteSheets::Get("dirty_test", name);
}

// One frame as the game draws one: bars, a clipped world over a stretched
// backdrop, upright and turned sprites, text, a turned bar, a sprite off
// the edge, then something over everything.
void DrawDirtyScene(RenderDevice& d, const DirtyScene& s) {
    static const SpriteRef disc =
        DirtySprite("disc", [](Vec2 q) { return SpritePainter::Circle(q, {0.5f, 0.5f}, 0.46f); },
                    [](Vec2) { return Color::FromBytes(230, 60, 50, 0.9f); });
    // Stripes and a gradient: a stretch sampled a texel off shows.
    static const SpriteRef backdrop =
        DirtySprite("backdrop", [](Vec2 q) { return SpritePainter::Box(q, {0.5f, 0.5f}, {0.5f, 0.5f}); },
                    [](Vec2 q) {
                        const bool stripe = static_cast<int>(q.x * 13.f + q.y * 7.f) % 2 == 0;
                        return Color{q.x, stripe ? 0.9f : 0.2f, q.y, 0.7f};
                    });
    static const SpriteRef bar =
        DirtySprite("bar", [](Vec2 q) { return SpritePainter::Box(q, {0.5f, 0.5f}, {0.5f, 0.5f}); },
                    [](Vec2 q) { return Color{0.9f, q.x, 0.3f, 1.f}; });
    const float w = static_cast<float>(d.width()), h = static_cast<float>(d.height());
    const Rect world{20.f, 0.f, w - 40.f, h};
    d.Clear(Color::FromBytes(5, 5, 5));
    d.SetClip(world);
    d.FillRect(world, Color::FromBytes(20, 30, 60));
    d.DrawSprite(backdrop, {world.x - 30.f, 40.f, world.w + 60.f, h * 0.6f}, 0.f, Color{1.f, 1.f, 1.f, 0.6f});
    for (int i = 0; i < 8; ++i) {
        const float x = 30.f + 33.f * static_cast<float>(i);
        d.DrawSprite(disc, {x, h - 90.f, 31.f, 31.f}, 23.f * static_cast<float>(i), Color{1.f, 1.f, 1.f, 1.f});
    }
    d.DrawSprite(disc, {s.mover.x, s.mover.y, 57.f, 57.f}, 0.f, Color{0.6f, 1.f, 0.6f, 1.f});
    d.DrawSprite(bar, {130.f, 120.f, 90.f, 16.f}, s.turn, Color{1.f, 1.f, 1.f, 0.8f}, true);
    d.FillRectTurned({100.f, 330.f, 120.f, 10.f}, s.barTurn, {60.f, 5.f}, Color{1.f, 0.9f, 0.2f, 0.7f});
    d.SetClip(std::nullopt);
    for (int i = 0; i < 12; ++i) {
        const float x = 40.f + 100.f * static_cast<float>(i % 3) + s.scatter;
        const float y = 50.f + 110.f * static_cast<float>(i / 3);
        d.DrawSprite(disc, {x, y, 10.f, 10.f}, 0.f, Color{0.8f, 0.8f, 1.f, 1.f});
    }
    d.DrawSprite(disc, {s.natural.x, s.natural.y, 40.f, 40.f}, 0.f, Color{1.f, 1.f, 1.f, 1.f});
    d.DrawSprite(disc, {s.edgeX, 20.f, 45.f, 45.f}, 0.f, Color{1.f, 1.f, 1.f, 1.f});
    d.DrawText("Score " + std::to_string(s.score), 22, true, Color{1.f, 1.f, 1.f, 1.f}, {30.f, h - 40.f});
    d.FillRect({0.f, 0.f, w, 12.f}, Color{0.f, 0.f, 0.f, 0.5f});
}

void ExpectSamePicture(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    std::size_t off = 0;
    std::size_t first = a.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i % 4 == 3) continue;  // a window surface has no alpha
        if (std::abs(int{a[i]} - int{b[i]}) > 1) {
            ++off;
            if (first == a.size()) first = i;
        }
    }
    EXPECT_EQ(off, 0u) << what << ": first at byte " << first;
}

class DirtyRectTest : public ::testing::Test {
protected:
    void SetUp() override { SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); }

    static std::unique_ptr<RenderDevice> Window(PresentPath path, int w = 320, int h = 480) {
        RenderDeviceConfig config;
        config.headless = false;
        config.width = w;
        config.height = h;
        config.vsync = false;
        config.presentPath = path;
        config.pathVariable = kPathVariable;
        return std::make_unique<RenderDevice>(config);
    }
};

TEST_F(DirtyRectTest, EveryFrameMatchesAWholeRedrawAndSmallChangesRepaintLittle) {
    auto dirty = Window(PresentPath::Surface);
    auto whole = Window(PresentPath::Surface);
    ASSERT_TRUE(dirty->ok() && dirty->drawsToWindowSurface()) << dirty->error();
    ASSERT_TRUE(whole->drawsToWindowSurface());

    struct Step {
        const char* what;
        std::function<void(DirtyScene&)> change;
        bool small;  // repaints under a sixth of the screen
    };
    const std::vector<Step> steps = {
        {"first frame", [](DirtyScene&) {}, false},
        {"moved", [](DirtyScene& s) { s.mover += Vec2{7.3f, 4.6f}; }, true},
        {"moved again", [](DirtyScene& s) { s.mover += Vec2{-3.1f, 9.f}; }, true},
        {"crept", [](DirtyScene& s) { s.mover += Vec2{0.35f, 0.2f}; }, true},
        {"turned", [](DirtyScene& s) { s.turn = 37.f; }, true},
        {"turned more", [](DirtyScene& s) { s.turn = 128.5f; }, true},
        {"text", [](DirtyScene& s) { s.score = 2480; }, true},
        {"turned bar", [](DirtyScene& s) { s.barTurn = -25.f; }, true},
        {"at the edge", [](DirtyScene& s) { s.edgeX = 292.6f; }, true},
        // A pile shifting all over: many small areas, not the box around them.
        {"scattered", [](DirtyScene& s) { s.scatter = 3.f; }, true},
        // Within its pixel a plain copy draws as it did; across it, it moves.
        {"copy crept", [](DirtyScene& s) { s.natural += Vec2{0.3f, 0.45f}; }, true},
        {"copy crept on", [](DirtyScene& s) { s.natural += Vec2{0.5f, 0.4f}; }, true},
        {"copy crept back", [](DirtyScene& s) { s.natural = {149.6f, 399.7f}; }, true},
        {"into the bar", [](DirtyScene& s) { s.mover = {4.f, 260.f}; }, false},
        {"two apart", [](DirtyScene& s) { s.mover = {200.f, 380.f}, s.turn = 200.f; }, false},
        {"resized", [&](DirtyScene&) {
             SDL_SetWindowSize(dirty->window(), 360, 500);
             SDL_SetWindowSize(whole->window(), 360, 500);
         }, false},
        {"after resize", [](DirtyScene& s) { s.mover += Vec2{12.f, -6.f}; }, true},
    };
    DirtyScene scene;
    for (const Step& step : steps) {
        step.change(scene);
        for (RenderDevice* d : {dirty.get(), whole.get()}) {
            d->RefreshSize();
            d->BeginFrame();
            DrawDirtyScene(*d, scene);
        }
        whole->Invalidate();
        EXPECT_TRUE(dirty->EndFrame()) << step.what;
        ASSERT_TRUE(whole->EndFrame());
        dirty->Present();
        whole->Present();
        ExpectSamePicture(dirty->ReadPixels(), whole->ReadPixels(), step.what);
        long long area = 0;
        for (const SDL_Rect& r : dirty->repaintedRects()) area += static_cast<long long>(r.w) * r.h;
        if (step.small) {
            EXPECT_LT(area * 6, static_cast<long long>(dirty->width()) * dirty->height()) << step.what;
        }
    }
    EXPECT_EQ(dirty->width(), 360);

    // Nothing changed: nothing is drawn.
    dirty->BeginFrame();
    DrawDirtyScene(*dirty, scene);
    EXPECT_FALSE(dirty->EndFrame());
}

// Stretched sprites on the surface path are drawn from a stretch made once;
// unclipped they must look exactly as SDL's own stretched copy (SDL's
// software renderer drawing straight into a window of the same format).
TEST_F(DirtyRectTest, StretchedSpritesLookAsSdlStretchesThem) {
    auto window = Window(PresentPath::Surface);
    auto sdl = Window(PresentPath::Gpu);
    RenderDevice& direct = *sdl;
    ASSERT_TRUE(window->drawsToWindowSurface() && direct.ok() && !direct.drawsToWindowSurface());
    for (RenderDevice* d : {window.get(), &direct}) {
        d->BeginFrame();
        DrawDirtyScene(*d, DirtyScene{});
        d->EndFrame(true);
    }
    // The backdrop sticks out of the world's clip; that part SDL stretches
    // from a re-rounded source, so only the world's inside away from the
    // backdrop's cut edges is compared.
    const std::vector<std::uint8_t> a = window->ReadPixels(), b = direct.ReadPixels();
    std::size_t off = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 320; ++x)
            for (int c = 0; c < 3; ++c) {
                const std::size_t i = (static_cast<std::size_t>(y) * 320 + x) * 4 + c;
                const bool backdrop = y >= 40 && y < 330;
                if (!backdrop && std::abs(int{a[i]} - int{b[i]}) > 1) ++off;
            }
    EXPECT_EQ(off, 0u);
}

// The environment variable as the test found it comes back at its end.
class SavedRendererEnv {
public:
    SavedRendererEnv() {
        if (const char* v = std::getenv(kPathVariable)) saved_ = v;
    }
    ~SavedRendererEnv() {
        if (saved_)
            setenv(kPathVariable, saved_->c_str(), 1);
        else
            unsetenv(kPathVariable);
    }
    SavedRendererEnv(const SavedRendererEnv&) = delete;
    SavedRendererEnv& operator=(const SavedRendererEnv&) = delete;

private:
    std::optional<std::string> saved_;
};

TEST_F(DirtyRectTest, ThePathFollowsTheSettingAndTheRasterizer) {
    const SavedRendererEnv savedEnv;
    struct Case {
        const char* env;
        bool surface;
    };
    // The dummy display has no accelerated renderer: left alone the game
    // takes the surface; told "gpu", SDL's own software renderer.
    for (const Case& c : {Case{nullptr, true}, Case{"surface", true}, Case{"GPU", false}, Case{"auto", true},
                          Case{"fastest", true}}) {
        SCOPED_TRACE(c.env ? c.env : "(unset)");
        if (c.env)
            setenv(kPathVariable, c.env, 1);
        else
            unsetenv(kPathVariable);
        auto window = Window(PresentPath::Auto);
        EXPECT_TRUE(window->ok());
        EXPECT_EQ(window->drawsToWindowSurface(), c.surface);
    }
    // A path the code asks for is not overridden.
    setenv(kPathVariable, "surface", 1);
    EXPECT_FALSE(Window(PresentPath::Gpu)->drawsToWindowSurface());
    // A device given no variable reads none.
    setenv(kPathVariable, "gpu", 1);
    RenderDeviceConfig unnamed;
    unnamed.headless = false;
    unnamed.vsync = false;
    EXPECT_TRUE(RenderDevice(unnamed).drawsToWindowSurface());

    EXPECT_EQ(PresentPathNamed("Surface"), PresentPath::Surface);
    EXPECT_EQ(PresentPathNamed("gpu"), PresentPath::Gpu);
    EXPECT_EQ(PresentPathNamed(""), std::nullopt);
    struct Rasterizer {
        const char* driver;
        const char* gl;
        bool cpu;
    };
    for (const Rasterizer& r : {Rasterizer{"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
                                {"opengl", "softpipe", true},
                                {"opengles2", "Mesa Software Rasterizer", true},
                                {"software", "", true},
                                {"opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                                {"opengl", "NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
                                {"direct3d11", "", false}}) {
        EXPECT_EQ(IsSoftwareRasterizer(r.driver, r.gl), r.cpu) << r.driver << " / " << r.gl;
    }
}

}  // namespace
