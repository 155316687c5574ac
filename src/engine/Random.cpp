#include "engine/Random.h"

namespace engine {

Random::Random(std::optional<std::uint32_t> seed) {
    if (seed) {
        Seed(*seed);
    } else {
        std::random_device device;
        gen_.seed(device());
    }
}

void Random::Seed(std::uint32_t seed) {
    seed_ = seed;
    gen_.seed(seed);
}

// The draws map the generator's 32-bit output by hand rather than through the
// standard distributions, whose algorithms differ between library versions:
// a seeded run must draw the same numbers on every machine.
int Random::Range(int a, int b) {
    if (b <= a) return a;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    const std::uint64_t draw = (static_cast<std::uint64_t>(gen_()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(draw));
}

float Random::Value() {
    return static_cast<float>(static_cast<double>(gen_()) / 4294967295.0);
}

float Random::Range(float a, float b) {
    return a + (b - a) * Value();
}

}  // namespace engine
