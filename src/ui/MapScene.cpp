/*
 * Builds the map screen from UI objects in code. BuildMapView makes the fixed parts once (scroll,
 * title banner, bottom buttons, controllers) and gives the scroll's content a factory that calls
 * BuildWorldMap for the world asked for. BuildWorldMap lays out one tall map, measured upwards
 * from its bottom edge: sky, scenery and path first, then eggs, level buttons and world switches.
 * The backdrop comes first so that the rest stands over it, and eggs come before the buttons that
 * wait for them. Looks come from a table and a hash instead of random numbers, so a world gets the
 * same layout each time it is built.
 */
#include "ui/MapScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/EggSpriteProvider.h"
#include "content/LocalizationManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIText.h"
#include "meta/EggProvider.h"
#include "meta/LevelModel.h"
#include "meta/World.h"
#include "meta/WorldProvider.h"
#include "ui/MapButtons.h"
#include "ui/MapController.h"
#include "ui/Navigation.h"
#include "ui/anim/AnimateActionUI.h"
#include "util/UiBuilder.h"
#include "ui/UiText.h"

namespace morvessa {

namespace {

using engine::Color;
using engine::Vec2;
namespace ui = UiBuilder;

// The text keys count from 1 while the enum counts from 0, so value 0 reads "world_1".
std::string WorldName(WorldID world) { return Text("world_" + std::to_string(static_cast<int>(world) + 1)); }

// What makes each world look like itself: the sky from the top of the map
// to its bottom, the scenery's tint and kinds, the path and the sparkles.
struct WorldLook {
    Color top;
    Color bottom;
    Color scenery;
    Color path;
    Color sparkle;
    const char* kinds[3];  // sprites of "UI/map"
    // AddScenery scales this by 0.8 for the drifting clouds, so 0.9 is drawn at 0.72. A "cloud"
    // among the kinds takes the scenery tint at full opacity instead.
    float cloudAlpha;
};

// The rows stand in the order of the WorldID values, so a new world needs its row at the matching
// place and a wider clamp below. The table is a function static, which keeps the returned
// reference valid after the call.
const WorldLook& LookOf(WorldID world) {
    static const WorldLook looks[] = {
        // Hills: a spring meadow.
        {Color::FromBytes(150, 215, 240), Color::FromBytes(105, 185, 85), Color::FromBytes(70, 160, 70),
         Color::FromBytes(255, 250, 220), Color::FromBytes(255, 240, 120), {"tree", "tree", "rock"}, 0.9f},
        // Sunshine: warm fields under a high sun.
        {Color::FromBytes(255, 225, 130), Color::FromBytes(240, 170, 70), Color::FromBytes(230, 140, 50),
         Color::FromBytes(255, 245, 210), Color::FromBytes(255, 255, 190), {"tree", "rock", "tree"}, 0.7f},
        // Canyon: red rock and dust.
        {Color::FromBytes(240, 170, 110), Color::FromBytes(170, 80, 50), Color::FromBytes(190, 90, 55),
         Color::FromBytes(255, 225, 190), Color::FromBytes(255, 210, 150), {"rock", "rock", "pine"}, 0.35f},
        // Highlands: cold green slopes and pines.
        {Color::FromBytes(150, 200, 205), Color::FromBytes(55, 125, 105), Color::FromBytes(40, 110, 85),
         Color::FromBytes(225, 245, 235), Color::FromBytes(200, 255, 230), {"pine", "pine", "rock"}, 0.8f},
        // Mist: pale blue-grey, clouds everywhere.
        {Color::FromBytes(205, 215, 230), Color::FromBytes(120, 135, 165), Color::FromBytes(150, 160, 185),
         Color::FromBytes(240, 245, 255), Color::FromBytes(230, 240, 255), {"pine", "cloud", "cloud"}, 1.f},
        // Rocks: slate and boulders.
        {Color::FromBytes(150, 155, 175), Color::FromBytes(75, 75, 95), Color::FromBytes(110, 110, 130),
         Color::FromBytes(220, 220, 235), Color::FromBytes(210, 220, 255), {"rock", "rock", "pine"}, 0.5f},
        // Path: dusk over a winding road.
        {Color::FromBytes(150, 110, 190), Color::FromBytes(80, 55, 120), Color::FromBytes(115, 80, 160),
         Color::FromBytes(255, 220, 160), Color::FromBytes(255, 200, 255), {"tree", "pine", "rock"}, 0.6f},
        // Tower: night stone.
        {Color::FromBytes(60, 60, 100), Color::FromBytes(35, 30, 55), Color::FromBytes(95, 90, 130),
         Color::FromBytes(200, 190, 255), Color::FromBytes(255, 240, 170), {"tower", "rock", "tower"}, 0.25f},
        // Sky: above the clouds.
        {Color::FromBytes(70, 130, 230), Color::FromBytes(160, 215, 255), Color::FromBytes(240, 245, 255),
         Color::FromBytes(255, 255, 255), Color::FromBytes(255, 255, 200), {"cloud", "cloud", "cloud"}, 1.f},
    };
    // A value outside the table falls back to its first or last row instead of reading past it.
    const int index = std::clamp(static_cast<int>(world), 0, 8);
    return looks[index];
}

// Alpha is mixed along with the colours. t is not clamped; AddSky and AddScenery pass values
// between 0 and 1.
Color Blend(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A repeatable hash of the two numbers, from 0 to 1 with both ends possible. The arithmetic is
// unsigned so that overflow wraps in a defined way. Changing a constant here moves the scenery and
// the path of the worlds.
float Noise(int i, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u ^ static_cast<std::uint32_t>(seed) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xffffu) / 65535.f;
}

// Twinkles the sparkles below it (they show while the button is the next one).
class MapTwinkle : public engine::Component {
public:
    void Update() override {
        // Unscaled time keeps the sparkles moving when game time is slowed or stopped.
        elapsed_ += time().unscaledDeltaTime();
        int i = 0;
        for (engine::Transform* child : transform().children()) {
            // The scale swings between 0.10 and 1.00 and never reaches zero or turns negative. The
            // 1.9 radians between neighbours keep them from pulsing together.
            const float s = 0.55f + 0.45f * std::sin(elapsed_ * 4.f + static_cast<float>(i) * 1.9f);
            child->localScale = {s, s};
            ++i;
        }
    }

private:
    float elapsed_ = 0.f;
};

// The sparks must be direct children of the holder, because MapTwinkle scales just those. The
// holder is returned inactive, and the egg or level controller that receives it decides when it
// shows.
engine::GameObject* AddSparkles(engine::GameObject* parent, float radius) {
    engine::GameObject* holder = ui::CreateRect(parent, "Particles", ui::kCenter, {}, {radius * 2.f, radius * 2.f});
    for (int i = 0; i < 5; ++i) {
        // Five sparks 72 degrees apart close the circle. The extra 0.4 radians turns the ring so
        // that no spark sits exactly to the right: spark 1 is at 1.257 + 0.4 = 1.657 radians.
        const float angle = static_cast<float>(i) * 72.f * 3.14159265f / 180.f + 0.4f;
        const Vec2 at{radius * std::cos(angle), radius * std::sin(angle)};
        ui::CreateImage(holder, "Spark" + std::to_string(i), ui::kCenter, at, {54.f, 54.f}, Color{}, "UI/map", "sparkle")
            ->raycastTarget = false;
    }
    holder->AddComponent<MapTwinkle>();
    holder->SetActive(false);
    return holder;
}

// Only fills in the scale animation's settings. Unlike the pointer's bob in BuildMapView, it calls
// neither Init nor Play itself.
AnimateUI* AddPulse(engine::GameObject* object, float amount) {
    auto* pulse = object->AddComponent<AnimateUI>();
    pulse->scaleData.animationType = AnimateUI::AnimationType::PING_PONG_START;
    pulse->scaleData.offset = {amount, amount, 0.f};
    pulse->scaleData.time = 1.1f;
    return pulse;
}

// Positions count from the middle of the map's bottom edge. Decorations refuse raycasts so that
// taps and drags reach the buttons and the background behind them.
engine::UIImage* Decoration(engine::GameObject* parent, const std::string& name, const char* sprite, Vec2 at,
                            Vec2 size, Color tint) {
    engine::UIImage* image = ui::CreateImage(parent, name, ui::kBottom, at, size, tint, "UI/map", sprite);
    image->raycastTarget = false;
    return image;
}

Vec2 SpriteSize(const char* kind) {
    // Copied into a string because comparing two char pointers would compare addresses, not text.
    // A new kind in the look table needs its size here, or it gets the tree's.
    const std::string k = kind;
    if (k == "cloud") return {340.f, 170.f};
    if (k == "rock") return {260.f, 175.f};
    if (k == "tower") return {170.f, 340.f};
    return {190.f, 285.f};  // trees and pines
}

void AddSky(engine::GameObject* map, const WorldLook& look, float height) {
    // The solid floor takes the pointer (so drags and the wheel reach the
    // scroll); the bands above it only paint the sky's gradient.
    ui::CreateImage(map, "Background", ui::kBottom, {0.f, 0.f}, {1080.f, height}, look.bottom);
    constexpr int kBands = 24;
    const float band = height / static_cast<float>(kBands);
    for (int i = 0; i < kBands; ++i) {
        // Each band takes the colour at its middle, so the first has t = 0.5 / 24, about 0.02, and
        // the last about 0.98.
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(kBands);
        // One unit of extra height makes each band overlap the next, which hides seams where the
        // band height is not a whole number.
        ui::CreateImage(map, "Sky" + std::to_string(i), ui::kBottom, {0.f, band * static_cast<float>(i)},
                        {1080.f, band + 1.f}, Blend(look.bottom, look.top, t))
            ->raycastTarget = false;
    }
}

// Each property draws from its own seed, seed + 1 to seed + 7. World seeds are 7 apart, so
// neighbouring worlds share none: the first world uses 4 to 10, the second 11 to 17. An eighth
// property would need a wider step in BuildWorldMap.
void AddScenery(engine::GameObject* map, const WorldLook& look, float height, int seed) {
    engine::GameObject* scenery = ui::CreateRect(map, "Scenery", ui::kBottom, {}, {1080.f, height});
    // Soft light, then clouds, then the ground's scenery along both edges.
    for (int i = 0; i * 420.f < height; ++i) {
        const float x = (Noise(i, seed + 1) - 0.5f) * 900.f;
        const float size = 260.f + 240.f * Noise(i, seed + 2);
        Decoration(scenery, "Glow" + std::to_string(i), "glow", {x, i * 420.f + 120.f}, {size, size},
                   look.sparkle.WithAlpha(0.35f));
    }
    for (int i = 0; i * 700.f < height - 300.f; ++i) {
        const float x = (Noise(i, seed + 3) - 0.5f) * 760.f;
        Decoration(scenery, "Cloud" + std::to_string(i), "cloud", {x, 350.f + i * 700.f + 200.f * Noise(i, seed + 4)},
                   {340.f, 170.f}, Color{1.f, 1.f, 1.f, look.cloudAlpha * 0.8f});
    }
    for (int i = 0; i * 330.f < height - 200.f; ++i) {
        const bool left = i % 2 == 0;
        // The factor stays just under 3 because Noise can return exactly 1, which would otherwise
        // give index 3, past the end. A kind listed twice is picked about twice as often.
        const char* kind = look.kinds[static_cast<int>(Noise(i, seed + 5) * 2.999f)];
        const Vec2 size = SpriteSize(kind);
        // Pieces alternate sides with their centres 420 to 490 units from the middle, while level
        // centres stay within 290, so the path keeps the middle to itself.
        const float x = (left ? -1.f : 1.f) * (420.f + 70.f * Noise(i, seed + 6));
        // The shade runs from 0.82 to 1.07, enough to tell neighbours of the same kind apart.
        const float shade = 0.82f + 0.25f * Noise(i, seed + 7);
        const Color tint{look.scenery.r * shade, look.scenery.g * shade, look.scenery.b * shade, 1.f};
        Decoration(scenery, std::string("Scenery") + std::to_string(i), kind, {x, 60.f + i * 330.f}, size, tint);
    }
    // The ground the first level stands on.
    for (int i = 0; i < 3; ++i)
        Decoration(scenery, "Ground" + std::to_string(i), "hill", {-420.f + 420.f * i, -40.f}, {640.f, 320.f},
                   Blend(look.scenery, look.bottom, 0.35f));
}

// Gives the centre of a level's button. The path swings up to 290 units either way and repeats
// after about 6.6 levels (2 pi / 0.95), with a phase that differs by world. Index 0 stands at
// height 470, index 1 at 740.
Vec2 LevelSpot(int index, int seed) {
    const float phase = Noise(seed, 11) * 3.f;
    return {290.f * std::sin(static_cast<float>(index) * 0.95f + phase), kMapBottomRoom + index * kMapLevelSpacing};
}

void AddPath(engine::GameObject* map, const std::vector<Vec2>& spots, Color color) {
    engine::GameObject* path = ui::CreateRect(map, "Path", ui::kBottom, {}, {1080.f, 10.f});
    // Dots only where no medallion covers the way.
    constexpr float kClear = 112.f, kStep = 48.f;
    // Written as i + 1 < size because size() - 1 would wrap around to a huge number for a world
    // without levels.
    for (std::size_t i = 0; i + 1 < spots.size(); ++i) {
        const Vec2 way = spots[i + 1] - spots[i];
        const float length = way.Length();
        // Leaves out pairs with no free stretch between them, which also keeps a zero length out
        // of the division below.
        if (length <= 2.f * kClear) continue;
        // For a length of 400 the free stretch is 400 - 224 = 176, which holds 176 / 48 = 3 whole
        // steps and so 4 dots. The first then lies at (400 - 144) / 2 = 128 and the last at 272,
        // equally far from both ends.
        const int dots = static_cast<int>((length - 2.f * kClear) / kStep) + 1;
        const float first = (length - static_cast<float>(dots - 1) * kStep) * 0.5f;
        for (int d = 0; d < dots; ++d) {
            const Vec2 at = spots[i] + way * ((first + static_cast<float>(d) * kStep) / length);
            // The dot is placed by its bottom edge, so half its height is taken off to centre it
            // on the path.
            ui::CreateImage(path, "Dot", ui::kBottom, at - Vec2{0.f, 17.f}, {34.f, 34.f}, color, "UI/map", "path_dot")
                ->raycastTarget = false;
        }
    }
}

// Made without a position of its own, at the bottom middle of the parent. The number text starts
// empty, and the message is a text key, not the text itself.
LevelPlaceholderController* AddPlaceholder(engine::GameObject& parent, std::int32_t id) {
    engine::UIImage* base = ui::CreateImage(&parent, "Placeholder" + std::to_string(id), ui::kBottom, {},
                                            {160.f, 160.f}, Color{}, "UI/map", "placeholder");
    engine::GameObject* object = base->gameObject();
    auto* placeholder = object->AddComponent<LevelPlaceholderController>();
    placeholder->image = base;
    placeholder->text = ui::CreateText(object, "Text", "", 62.f, ui::kCenter, {0.f, 8.f}, {150.f, 80.f});
    placeholder->text->bold = true;
    ui::CreateText(object, "Soon", Text("map_coming_soon"), 30.f, ui::kBottom, {0.f, -34.f}, {240.f, 44.f},
                   Color{1.f, 1.f, 1.f, 0.9f});
    placeholder->message = "map_level_coming_soon";
    object->AddComponent<engine::UIButton>();
    return placeholder;
}

EggIconController* AddEgg(engine::GameObject* map, const MapEggPlacement& egg, Vec2 at) {
    engine::UIImage* image = ui::CreateImage(map, "Egg" + std::to_string(egg.eggId), ui::kBottom, at, {130.f, 162.f},
                                             Color{}, "UI/egg_sprites_map", "egg_closed_1");
    engine::GameObject* object = image->gameObject();
    // Kept inactive until the end, so that the components find their fields, sparkles and lock in
    // place when the egg is switched on.
    object->SetActive(false);
    auto* icon = object->AddComponent<EggIconController>();
    icon->eggId = egg.eggId;
    icon->availableAtLevel = egg.availableAtLevel;
    icon->image = image;
    icon->particles = AddSparkles(object, 85.f);
    icon->color = Color::FromBytes(255, 240, 150);
    icon->lockImage = ui::CreateImage(object, "Lock", ui::kBottomRight, {0.f, 0.f}, {64.f, 64.f}, Color{}, "UI/map",
                                      "lock")
                          ->gameObject();
    // The lock picture must not swallow the tap, because the egg's own button has to answer it.
    // Level buttons do the opposite with their lock.
    icon->lockImage->GetComponent<engine::UIImage>()->raycastTarget = false;
    object->AddComponent<engine::UIButton>();
    AddPulse(object, 0.1f);
    object->SetActive(true);
    return icon;
}

// `at` is the button's centre, as LevelSpot gives it. The order inside matters: the object is
// switched off first, its parts are made and assigned, the lock is added as the last child so that
// it lies over the rest, and only then is the object switched on.
MapLevelButtonController* AddLevelButton(engine::GameObject* map, std::int32_t id, Vec2 at, Color sparkle) {
    engine::UIImage* node = ui::CreateImage(map, "Level" + std::to_string(id), ui::kBottom, at - Vec2{0.f, 95.f},
                                            {190.f, 190.f}, Color{}, "UI/map", "level_node");
    engine::GameObject* object = node->gameObject();
    object->SetActive(false);
    auto* button = object->AddComponent<engine::UIButton>();
    button->targetGraphic = node;
    auto* audio = object->AddComponent<engine::AudioSource>();
    audio->clip = "bounce";
    audio->SetVolume(0.35f);
    auto* level = object->AddComponent<MapLevelButtonController>();
    level->levelID = id;
    level->particles = AddSparkles(object, 110.f);
    level->color = sparkle;
    level->image = ui::CreateImage(object, "Image", ui::kCenter, {0.f, 92.f}, {84.f, 84.f}, Color{});
    level->image->raycastTarget = false;
    level->text = ui::CreateText(object, "Text", std::to_string(id), 78.f, ui::kCenter, {0.f, -6.f}, {180.f, 100.f});
    level->text->bold = true;
    level->timeFlag =
        ui::CreateImage(object, "TimeFlag", ui::kCenter, {-78.f, 62.f}, {78.f, 78.f}, Color{}, "UI/map", "time_flag")
            ->gameObject();
    // Flag, tick and lock start hidden, so a freshly built button claims nothing about the
    // player's progress until its controller turns them on.
    level->timeFlag->SetActive(false);
    level->completeMark =
        ui::CreateImage(object, "Complete", ui::kCenter, {70.f, -66.f}, {70.f, 70.f}, Color{}, "UI/map", "tick")
            ->gameObject();
    level->completeMark->SetActive(false);
    // The lock covers the whole button and takes its taps: it says why.
    engine::UIImage* lock = ui::CreateImage(object, "Lock", ui::kCenter, {}, {190.f, 190.f},
                                            Color{0.1f, 0.1f, 0.16f, 0.3f}, "UI/map", "level_node");
    ui::CreateImage(lock->gameObject(), "Padlock", ui::kCenter, {0.f, -62.f}, {86.f, 86.f}, Color{}, "UI/map", "lock")
        ->raycastTarget = false;
    lock->gameObject()->AddComponent<engine::UIButton>()->pressedColor = {0.85f, 0.85f, 0.85f, 1.f};
    level->lockImage = lock->gameObject();
    level->lockImage->SetActive(false);
    // The placeholder is made only when this is called. It captures the id by value, since the
    // call may come long after this function has returned.
    level->placeholder = [id](engine::GameObject& parent) { return AddPlaceholder(parent, id); };
    AddPulse(object, 0.08f);
    object->SetActive(true);
    return level;
}

// A world switch: an arrow and the neighbouring world's name.
void AddWorldSwitch(engine::GameObject* map, WorldID to, bool up, float y) {
    const std::string name = up ? "NextWorldButton" : "PrevWorldButton";
    // No click action is passed here because the handler needs the NextWorldController, which can
    // only be added once the button's object exists.
    engine::UIButton* button = ui::CreateButton(map, name, "", ui::kBottom, {0.f, y}, {560.f, 150.f}, nullptr,
                                                Color{0.f, 0.f, 0.f, 0.35f});
    engine::GameObject* object = button->gameObject();
    // Hides the button's built-in label, as the two texts made below take its place. Done before
    // those exist, so the search cannot pick one of them.
    if (auto* label = object->GetComponentInChildren<engine::UIText>(true)) label->gameObject()->SetActive(false);
    ui::CreateImage(object, "Arrow", ui::kCenter, {-200.f, 0.f}, {100.f, 100.f}, Color{}, "UI/map",
                    up ? "arrow_up" : "arrow_down")
        ->raycastTarget = false;
    ui::CreateText(object, "Caption", Text(up ? "map_next_world" : "map_previous_world"), 34.f, ui::kCenter,
                   {50.f, 32.f}, {400.f, 50.f}, Color{1.f, 1.f, 1.f, 0.85f});
    ui::CreateText(object, "WorldName", WorldName(to), 56.f, ui::kCenter, {50.f, -18.f}, {400.f, 70.f})->bold = true;
    auto* next = object->AddComponent<NextWorldController>();
    next->world = to;
    button->onClick.Add([next] { next->TriggerChangeWorld(); }, next);
}

}  // namespace

// Keep the level numbers distinct, as two eggs on one level would land on the same spot.
// BuildWorldMap picks out the eggs whose level belongs to its world.
const std::vector<MapEggPlacement>& MapEggPlacements() {
    static const std::vector<MapEggPlacement> eggs{
        {1, 5}, {2, 18}, {3, 35}, {4, 53}, {5, 68}, {6, 83}, {7, 100}, {8, 120},
    };
    return eggs;
}

engine::GameObject* BuildWorldMap(engine::GameObject& parent, WorldID world) {
    const World* data = LevelModel::GetWorld(world);
    const std::vector<std::int32_t> levels = data ? data->levels : std::vector<std::int32_t>{};
    // An unknown or empty world counts as one level, so the map still gets a height of 470 + 660 =
    // 1130 units. With ten levels it is 470 + 9 * 270 + 660 = 3560.
    const int count = std::max(1, static_cast<int>(levels.size()));
    const float height = kMapBottomRoom + static_cast<float>(count - 1) * kMapLevelSpacing + kMapTopRoom;
    const WorldLook& look = LookOf(world);
    const int seed = static_cast<int>(world) * 7 + 3;

    engine::GameObject* map = ui::CreateRect(&parent, WorldProvider::GetMapName(world), ui::kTop, {}, {1080.f, height});
    map->AddComponent<engine::CanvasGroup>();
    AddSky(map, look, height);
    AddScenery(map, look, height, seed);

    std::vector<Vec2> spots;
    // spots and levels share their index from here on; eggs and buttons rely on it.
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) spots.push_back(LevelSpot(i, seed));
    AddPath(map, spots, look.path.WithAlpha(0.85f));

    // Eggs stand beside the path, between their level and the next one.
    std::vector<std::pair<std::int32_t, EggIconController*>> eggBefore;  // (level behind the egg, egg)
    for (const MapEggPlacement& egg : MapEggPlacements()) {
        const auto at = std::find(levels.begin(), levels.end(), egg.availableAtLevel);
        // The egg's level is on another world's map.
        if (at == levels.end()) continue;
        const int i = static_cast<int>(at - levels.begin());
        const Vec2 here = spots[static_cast<std::size_t>(i)];
        // Beyond the last level there is no next spot, so a point one spacing straight above
        // stands in and the egg lands 135 units higher than its level.
        const Vec2 next = i + 1 < static_cast<int>(spots.size()) ? spots[static_cast<std::size_t>(i) + 1]
                                                               : here + Vec2{0.f, kMapLevelSpacing};
        const Vec2 middle = (here + next) * 0.5f;
        // The egg goes to the side where there is more room: with the middle at x = 100 it moves
        // to -130, with -100 to 130.
        const float side = middle.x > 0.f ? -1.f : 1.f;
        EggIconController* icon = AddEgg(map, egg, {middle.x + side * 230.f, middle.y - 81.f});
        // Stored under the level that has to wait: the egg of level 5 goes under 6, and the button
        // loop below looks it up by that number.
        eggBefore.emplace_back(egg.availableAtLevel + 1, icon);
    }

    // The switch is 150 high and spans 215 to 365. That leaves it above the 190 units of the
    // bottom bar and below the first level's button, whose lower edge is at 375.
    if (WorldProvider::HasPrev(world)) AddWorldSwitch(map, WorldProvider::GetPrev(world), false, 215.f);
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        MapLevelButtonController* button =
            AddLevelButton(map, levels[static_cast<std::size_t>(i)], spots[static_cast<std::size_t>(i)], look.sparkle);
        for (const auto& [level, icon] : eggBefore)
            if (level == button->levelID) button->eggDependency = icon;
    }
    if (WorldProvider::HasNext(world)) {
        // Clear of the world's name banner when the map is scrolled to its top.
        const float switchY = height - 430.f;
        const WorldID next = WorldProvider::GetNext(world);
        AddWorldSwitch(map, next, true, switchY);
        // Checked once, while the map is built. The sign has the switch's place and height and is
        // wider, and it takes no taps.
        if (!LevelModel::IsWorldUnlocked(next)) {
            // What lies ahead while the way is shut.
            const World* ahead = LevelModel::GetWorld(next);
            const auto& order = LevelModel::order();
            // The next world counts as reachable if its first level is in the level order. The
            // null check comes first, and a missing world also gets the "soon" text, so `ahead` is
            // not used when null. If that world starts at level 21, the hint names level 20.
            const bool reachable = ahead && std::find(order.begin(), order.end(), ahead->GetFirstLevel()) != order.end();
            const std::string hint = reachable ? MapText("map_world_locked", ahead->GetFirstLevel() - 1)
                                               : Text("map_more_worlds_soon");
            engine::UIImage* sign = ui::CreateImage(map, "WorldAhead", ui::kBottom, {0.f, switchY},
                                                    {760.f, 150.f}, Color{0.f, 0.f, 0.f, 0.3f});
            sign->raycastTarget = false;
            ui::CreateText(sign->gameObject(), "Text", hint, 44.f, ui::kCenter, {}, {720.f, 130.f});
        }
    }
    return map;
}

MapController* BuildMapView(engine::Scene& scene, engine::GameObject& canvas) {
    auto* controller = scene.CreateObject("MapController")->AddComponent<MapController>();
    controller->navigationPanel = scene.CreateObject("NavigationPanel")->AddComponent<NavigationPanelController>();

    engine::GameObject* viewport = ui::CreateRect(&canvas, "Scroll", ui::kCenter, {}, {1080.f, 1920.f});
    auto* scroll = viewport->AddComponent<engine::UIScrollView>();
    engine::GameObject* content = ui::CreateRect(viewport, "Content", ui::kTop, {}, {1080.f, 1920.f});
    scroll->content = content->GetComponent<engine::RectTransform>();
    // The content stays off while its controllers get their factory, pointer template and title.
    content->SetActive(false);
    auto* maps = content->AddComponent<MapInstantiatorController>();
    maps->mapFactory = [](engine::GameObject& parent, WorldID world) { return BuildWorldMap(parent, world); };
    auto* pointer = content->AddComponent<MapPointerController>();
    pointer->pointerTemplate = [](engine::GameObject& parent) {
        engine::GameObject* object = ui::CreateRect(&parent, "Pointer", ui::kTop, {}, {120.f, 120.f});
        // Handed over inactive, so the caller has to place it and switch it on.
        object->SetActive(false);
        engine::UIImage* arrow =
            ui::CreateImage(object, "Arrow", ui::kCenter, {}, {120.f, 120.f}, Color{}, "UI/map", "pointer");
        arrow->raycastTarget = false;
        // The bob moves the arrow inside the holder, which leaves the holder's own position free
        // for pointing at a level.
        auto* bob = arrow->gameObject()->AddComponent<AnimateUI>();
        bob->positionData.animationType = AnimateUI::AnimationType::PING_PONG_START;
        bob->positionData.offset = {0.f, 30.f, 0.f};
        bob->positionData.time = 0.9f;
        bob->Init();
        bob->Play();
        return object;
    };

    // The world's name under the balances.
    engine::UIImage* banner = ui::CreateImage(&canvas, "WorldBanner", ui::kTop, {0.f, -175.f}, {640.f, 100.f},
                                              Color{0.f, 0.f, 0.f, 0.4f});
    banner->raycastTarget = false;
    maps->worldTitle = ui::CreateText(banner->gameObject(), "WorldTitle", "", 62.f, ui::kCenter, {}, {620.f, 100.f},
                                      Color::FromBytes(255, 245, 200));
    maps->worldTitle->bold = true;
    // Must come after worldTitle is set, the last of the settings, because switching the content
    // on lets its controllers start using them.
    content->SetActive(true);

    ui::CreateImage(&canvas, "BottomBar", ui::kBottom, {}, {1080.f, 190.f}, Color{0.f, 0.f, 0.f, 0.35f})
        ->raycastTarget = false;
    // The click handlers keep a plain pointer to the controller, so it has to live as long as
    // these buttons.
    ui::CreateButton(&canvas, "BackButton", Text("back"), ui::kBottomLeft, {40.f, 30.f}, {440.f, 130.f},
                     [controller] { controller->GoBack(); }, Color::FromBytes(61, 160, 222));
    engine::UIButton* shop = ui::CreateButton(&canvas, "ShopButton", Text("shop"), ui::kBottomRight, {-40.f, 30.f},
                                              {440.f, 130.f}, [controller] { controller->VisitShop(); },
                                              Color::FromBytes(255, 166, 21));
    // The map's shop opens once the first levels are behind the player.
    auto* gate = shop->gameObject()->AddComponent<ActiveByLevel>();
    gate->completeLevel = 2;
    // The badge is a child of the button, so it moves and hides with it. Badge and padlock refuse
    // raycasts to leave the tap to the button.
    gate->lockTemplate = [](engine::GameObject& button, const std::string& text) {
        // A tag over the button's top edge, the padlock at its side.
        engine::UIImage* badge = ui::CreateImage(&button, "LockBadge", ui::kTop, {0.f, 40.f}, {400.f, 62.f},
                                                 Color{0.1f, 0.1f, 0.15f, 0.85f});
        badge->raycastTarget = false;
        ui::CreateImage(badge->gameObject(), "Padlock", engine::Vec2{0.f, 0.5f}, {-14.f, 4.f}, {76.f, 76.f}, Color{}, "UI/map",
                        "lock")
            ->raycastTarget = false;
        ui::CreateText(badge->gameObject(), "Text", text, 32.f, ui::kCenter, {24.f, 0.f}, {340.f, 60.f});
        return badge->gameObject();
    };
    return controller;
}

}  // namespace morvessa
