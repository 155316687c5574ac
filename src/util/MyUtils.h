#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/render/SpriteSheets.h"
#include "util/DateTime.h"

namespace engine {
class GameObject;
class UrlOpener;
}

namespace morvessa {

// Small helpers the whole game leans on: random picks, number and time
// formatting, colors, and links out of the game.
class MyUtils {
public:
    MyUtils() = delete;

    // ---- random -----------------------------------------------------------
    // The draws come from the caller's source: the engine's, in game code.
    // In-place shuffle (Fisher–Yates, from the back).
    template <class T>
    static void Shuffle(engine::Random& random, std::vector<T>& list) {
        int n = static_cast<int>(list.size());
        while (n > 1) {
            int k = random.Range(0, n);
            --n;
            using std::swap;
            swap(list[k], list[n]);
        }
    }

    // The array must not be empty.
    template <class T>
    static const T& GetRandom(engine::Random& random, const std::vector<T>& array) {
        assert(!array.empty() && "GetRandom needs a non-empty array");
        return array[random.Range(0, static_cast<int>(array.size()))];
    }
    template <class T, std::size_t N>
    static const T& GetRandom(engine::Random& random, const T (&array)[N]) {
        return array[random.Range(0, static_cast<int>(N))];
    }

    // True with probability `percent` (0..1).
    static bool ProbablyTrue(engine::Random& random, float percent);

    // ---- sequences --------------------------------------------------------
    // start = action(start, i) for i = 1..repetitions.
    template <class T, class F>
    static T Accumulate(int repetitions, T start, F&& action) {
        for (int i = 1; i <= repetitions; ++i) start = action(std::move(start), i);
        return start;
    }

    // from..to, both included, ascending; empty when to < from.
    static std::vector<int> FromTo(int from, int to);

    // ---- formatting -------------------------------------------------------
    // Zero-padded on the left to at least `length` characters (7, 3 → "007").
    static std::string NumberAddZeros(std::int64_t num, int length);
    // Two digits for clock parts: "05" for 5, "12" for 12.
    static std::string NumberFormat(std::int64_t num);
    // "mm:ss", or "hh:mm:ss" when hours > 0.
    static std::string FormatTime(std::int64_t seconds, std::int64_t minutes, std::int64_t hours);
    // From a total of seconds, split in single precision as the timer keeps it.
    static std::string FormatTime(float totalSeconds);
    // "yyyy-MM-ddTHH:mm:ss".
    static std::string DateToString(const DateTime& date);

    // ---- math and colors --------------------------------------------------
    static engine::Color ChangeAlpha(engine::Color color, float alpha);
    static engine::Vec2 Clamp2D(engine::Vec2 position, float minX, float maxX, float minY, float maxY);
    static float InvertNormalized(float num) { return 1.f - num; }
    // Start color of the particle system on `particles`; no system, no change.
    static void ColorizeParticles(engine::GameObject& particles, engine::Color color);

    // ---- sprites ----------------------------------------------------------
    // Routes are those under the game's "Sprites/" resources, without that prefix
    // ("Particles/gold"). Empty when there is no such sprite.
    static engine::SpriteRef GetSingleSprite(std::string_view route);
    static engine::SpriteRef GetMultipleSprite(std::string_view spriteGroup, std::string_view spriteName);

    // ---- links ------------------------------------------------------------
    // Opens a URL on the device; returns whether the platform accepted it.
    using UrlOpenFn = std::function<bool(const std::string& url)>;
    // Set by the app at start-up (the platform's URL opener); tests record instead.
    static void SetUrlOpener(UrlOpenFn opener);
    // The same over the platform's opener; it must outlive its use here (null clears).
    static void SetUrlOpener(engine::UrlOpener* opener);
    // Store identifier used for the store page link.
    static void SetApplicationIdentifier(std::string identifier);
    static const std::string& ApplicationIdentifier();
    // The opener and the identifier, kept by the game's services (a test's own in tests).
    struct State {
        UrlOpenFn opener;
        std::string applicationIdentifier = "com.morvessa.game";
    };
    static State& state();

    static bool OpenUrl(const std::string& url);
    static bool OpenPlayStore();
    static bool OpenEmailApp(std::string_view subject, std::string_view body, std::string_view email);

    // application/x-www-form-urlencoded escaping: letters, digits and "-_.*"
    // stay, a space becomes "+", every other byte becomes %XX.
    static std::string EscapeUrl(std::string_view text);
    static std::string PlayStoreUrl();
    static std::string EmailUrl(std::string_view subject, std::string_view body, std::string_view email);
};

}  // namespace morvessa
