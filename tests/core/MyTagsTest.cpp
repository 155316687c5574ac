/*
 * Checks the tag groups in two ways: by asking whether a tag string belongs to a group, and by
 * collecting tagged objects from a live scene. The second test builds one mixed scene and runs
 * every getter on it, so the results differ only by group and by the order of tags within it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "core/MyTags.h"

using namespace morvessa;

TEST(MyTagsTest, GroupMembership) {
    EXPECT_TRUE(MyTags::IsDestroyer("SpikesBar"));
    EXPECT_TRUE(MyTags::IsDestroyer("RoughBar"));
    EXPECT_FALSE(MyTags::IsDestroyer("BouncyBar"));
    EXPECT_TRUE(MyTags::IsBall("BlackBall"));
    EXPECT_FALSE(MyTags::IsBall("RoughBall"));
    EXPECT_FALSE(MyTags::IsBall("Core"));
    EXPECT_TRUE(MyTags::IsColoredBall("ExplosiveBall"));
    EXPECT_FALSE(MyTags::IsColoredBall("MulticolorBall"));
    EXPECT_TRUE(MyTags::IsNonColoredBall("MulticolorBall"));
    EXPECT_TRUE(MyTags::IsExplodableBar("ExplodableBar"));
    EXPECT_FALSE(MyTags::IsExplodableBar("GumBar"));
    EXPECT_TRUE(MyTags::IsBreakableBar("GumBar"));
    EXPECT_TRUE(MyTags::IsBreakableBar("BreakableBar"));
    EXPECT_FALSE(MyTags::IsBreakableBar("ball"));  // tags are case-sensitive
}

TEST(MyTagsTest, GetReturnsActiveObjectsGroupMemberByGroupMember) {
    engine::Engine eng;
    engine::Scene& scene = eng.scenes().activeScene();
    // Returns the object so that a call can be chained on it, as the hidden ball does.
    auto make = [&](const char* name, const char* tag) {
        engine::GameObject* obj = scene.CreateObject(name);
        obj->tag = tag;
        return obj;
    };
    // Creation order is mixed on purpose: a getter that simply walked the scene would put multi1
    // first. The rough ball is in no ball group and the hidden one is inactive, so neither may
    // appear below.
    make("multi1", MyTags::MULTICOLOR_BALL);
    make("ball1", MyTags::BALL);
    make("black1", MyTags::BLACK_BALL);
    make("rough", MyTags::ROUGH_BALL);
    make("ball2", MyTags::BALL);
    make("hidden", MyTags::BALL)->SetActive(false);
    make("explosive", MyTags::EXPLOSIVE_BALL);

    auto names = [](const std::vector<engine::GameObject*>& objects) {
        std::vector<std::string> out;
        for (auto* o : objects) out.push_back(o->name);
        return out;
    };
    // The order is by tag first, then by creation within a tag, which is why ball2 comes before
    // the older black1.
    EXPECT_EQ(names(MyTags::GetBalls(eng)),
              (std::vector<std::string>{"ball1", "ball2", "explosive", "black1", "multi1"}));
    EXPECT_EQ(names(MyTags::GetUsefullBalls(eng)), (std::vector<std::string>{"ball1", "ball2", "multi1"}));
    // This group names the multicolor tag before the black one, the reverse of GetBalls.
    EXPECT_EQ(names(MyTags::GetNonColoredBalls(eng)), (std::vector<std::string>{"multi1", "black1"}));
    EXPECT_EQ(names(MyTags::GetColoredBalls(eng)), (std::vector<std::string>{"ball1", "ball2", "explosive"}));
}
