#pragma once

#include <cstdint>
#include <optional>
#include <random>

namespace engine {

// A uniform random source. Each Engine owns the one its game draws from
// (Engine::random()); there is no process-wide source, so two engines in one
// process never take each other's numbers.
// Integer draws are in [a, b), float draws in [a, b]. Unseeded it starts from
// the device's entropy; seeded (`--seed`, tests) every run draws the same numbers.
class Random {
public:
    explicit Random(std::optional<std::uint32_t> seed = std::nullopt);

    void Seed(std::uint32_t seed);
    std::optional<std::uint32_t> GetSeed() const { return seed_; }

    // Integer in [a, b). Returns a when b <= a.
    int Range(int a, int b);
    // Float in [a, b].
    float Range(float a, float b);
    // Float in [0, 1].
    float Value();

private:
    std::mt19937 gen_;
    std::optional<std::uint32_t> seed_;
};

}  // namespace engine
