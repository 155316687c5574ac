// Colour-blind mode: every ball color carries a shape of its own, so two
// colors can be told apart by their symbol alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GameSprites.h"
#include "content/SpriteProvider.h"
#include "engine/render/SpriteSheets.h"

namespace morvessa {
namespace {

// Where the sprite is near white: the symbol, whatever the ball's color.
std::vector<bool> WhiteMask(const engine::SpriteRef& sprite) {
    const engine::SpriteImage* image = sprite.image();
    std::vector<bool> mask;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            // The white rim of the score icon lies outside the ball: only the middle counts.
            const float dx = x - image->width * 0.5f, dy = y - image->height * 0.5f;
            const engine::Color c = image->PixelAt(x, y);
            mask.push_back(dx * dx + dy * dy < 0.3f * image->width * image->width * 0.3f && c.r > 0.9f &&
                           c.g > 0.9f && c.b > 0.9f && c.a > 0.9f);
        }
    return mask;
}

int Differing(const std::vector<bool>& a, const std::vector<bool>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

TEST(ColorblindSymbols, EachColorHasItsOwnShapeOnTheBallAndTheScoreIcon) {
    RegisterGameSprites();
    const BallColor colors[] = {BallColor::PINK, BallColor::RED, BallColor::YELLOW, BallColor::GREEN,
                                BallColor::BLUE};
    using Get = engine::SpriteRef (*)(BallColor);
    for (Get get : {Get{&SpriteProvider::GetColorblindBallSprite}, Get{&SpriteProvider::GetColorblindScoreSprite}}) {
        std::vector<std::vector<bool>> masks;
        for (BallColor color : colors) {
            const engine::SpriteRef sprite = get(color);
            ASSERT_TRUE(sprite.valid());
            ASSERT_FALSE(sprite.placeholder()) << ToString(color);
            masks.push_back(WhiteMask(sprite));
        }
        for (std::size_t i = 0; i < masks.size(); ++i)
            for (std::size_t j = i + 1; j < masks.size(); ++j)
                EXPECT_GT(Differing(masks[i], masks[j]), 300)
                    << ToString(colors[i]) << " and " << ToString(colors[j]) << " look alike";
    }
    // The plain score icons still share their star, as before.
    EXPECT_LT(Differing(WhiteMask(SpriteProvider::GetScoreSprite(BallColor::PINK)),
                        WhiteMask(SpriteProvider::GetScoreSprite(BallColor::BLUE))),
              300);
}

TEST(GameIcon, IsTheHerosHeadOnAnOpaqueBadge) {
    const engine::RgbaImage icon = PaintGameIcon(64);
    ASSERT_TRUE(icon.valid());
    auto alpha = [&](int x, int y) { return icon.pixels[(static_cast<std::size_t>(y) * 64 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(32, 32), 255);
    EXPECT_EQ(alpha(10, 54), 255) << "the badge fills the corners' inside";
    EXPECT_EQ(alpha(0, 0), 0) << "rounded corners";
}

}  // namespace
}  // namespace morvessa
