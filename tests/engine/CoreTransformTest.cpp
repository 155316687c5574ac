/*
 * Checks how poses combine along a parent chain, what reparenting keeps or refuses, and how
 * lookups walk the hierarchy. Tests build small trees with Create, and the pose tests set local
 * values and read the world pose derived from them. Rotations are in degrees, and a positive
 * quarter turn takes +x to +y. Poses are compared with a tolerance of 1e-4 because rotation brings
 * float rounding.
 */
#include <cmath>

#include "CoreTestSupport.h"

namespace {

class TransformTest : public coretest::CoreTest {};

void ExpectNear(engine::Vec2 a, engine::Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

TEST_F(TransformTest, ChildPoseComposesScaleRotationAndTranslation) {
    engine::Transform& parent = Create("parent")->transform();
    parent.localPosition = {2.f, 1.f};
    parent.localRotation = 90.f;
    parent.localScale = {2.f, 2.f};
    engine::Transform& child = Create("child", &parent.gameObject())->transform();
    child.localPosition = {1.f, 0.f};
    child.localRotation = 30.f;

    ExpectNear(child.position(), {2.f, 3.f});  // (1,0) scaled to (2,0), turned to (0,2)
    EXPECT_NEAR(child.rotation(), 120.f, 1e-4f);
    ExpectNear(child.lossyScale(), {2.f, 2.f});
    ExpectNear(child.up(), engine::Vec2{0.f, 1.f}.Rotated(120.f));
    // The way back undoes the steps in reverse: (2,3) less (2,1) is (0,2), turned by -90 is (2,0),
    // halved is (1,0).
    ExpectNear(parent.InverseTransformPoint(child.position()), child.localPosition);

    child.SetPosition({0.f, 0.f});
    ExpectNear(child.position(), {0.f, 0.f});
    child.SetRotation(0.f);
    EXPECT_NEAR(child.localRotation, -90.f, 1e-4f);
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
    engine::Transform& a = Create("a")->transform();
    a.localPosition = {5.f, 0.f};
    a.localRotation = 45.f;
    engine::Transform& b = Create("b")->transform();
    b.localPosition = {1.f, 1.f};
    // To stay at (1,1) under a parent at (5,0) turned by 45, b gets a local position near (-2.12,
    // 3.54).
    EXPECT_TRUE(b.SetParent(&a));
    ExpectNear(b.position(), {1.f, 1.f});
    EXPECT_NEAR(b.rotation(), 0.f, 1e-4f);
    EXPECT_EQ(a.children().size(), 1u);

    // With false the local values are kept, so b jumps to about (-2.12, 3.54) in the world.
    EXPECT_TRUE(b.SetParent(nullptr, false));
    ExpectNear(b.position(), b.localPosition);
    EXPECT_TRUE(a.children().empty());
}

TEST_F(TransformTest, ParentInsideOwnSubtreeIsRefused) {
    engine::GameObject* a = Create("a");
    engine::GameObject* b = Create("b", a);
    // b is a child of a, so accepting this would close a loop; the call returns false and leaves
    // both links as they were.
    EXPECT_FALSE(a->transform().SetParent(&b->transform()));
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(b->transform().parent(), &a->transform());
}

TEST_F(TransformTest, FindWalksChildNamesAndPaths) {
    engine::GameObject* ui = Create("UI");
    engine::GameObject* panel = Create("Panel", ui);
    engine::GameObject* button = Create("Button", panel);
    EXPECT_EQ(ui->transform().Find("Panel"), &panel->transform());
    EXPECT_EQ(ui->transform().Find("Panel/Button"), &button->transform());
    // Each name matches a direct child, so a grandchild needs its full path.
    EXPECT_EQ(ui->transform().Find("Button"), nullptr);
    EXPECT_EQ(ui->transform().Find("Panel/Nope"), nullptr);
}

TEST_F(TransformTest, ComponentLookupsWalkTheHierarchy) {
    struct Part : engine::Component {};
    engine::GameObject* root = Create("root");
    engine::GameObject* mid = Create("mid", root);
    engine::GameObject* leaf = Create("leaf", mid);
    Part* onMid = mid->AddComponent<Part>();
    Part* onLeaf = leaf->AddComponent<Part>();
    EXPECT_EQ(root->GetComponentInChildren<Part>(), onMid);
    EXPECT_EQ(leaf->GetComponentInParent<Part>(), onLeaf);
    EXPECT_EQ(root->GetComponentsInChildren<Part>().size(), 2u);
    // leaf is switched off along with mid, so without the true argument neither Part is found.
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Part>(), nullptr);
    EXPECT_EQ(root->GetComponentsInChildren<Part>(true).size(), 2u);
}

}  // namespace
