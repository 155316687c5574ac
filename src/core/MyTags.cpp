/*
 * Answers questions about an object's tag and collects the objects of a tag group, both from the
 * same fixed arrays. The Is methods compare text through InGroup; the Get methods go through
 * FindGroup, which calls AppendTagged once per member.
 */
#include "core/MyTags.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"

namespace morvessa {

bool MyTags::IsDestroyer(std::string_view tag) { return InGroup(destroyers, tag); }
bool MyTags::IsBall(std::string_view tag) { return InGroup(balls, tag); }
bool MyTags::IsColoredBall(std::string_view tag) { return InGroup(coloredBalls, tag); }
bool MyTags::IsNonColoredBall(std::string_view tag) { return InGroup(nonColoredBalls, tag); }
bool MyTags::IsExplodableBar(std::string_view tag) { return InGroup(explodableBars, tag); }
bool MyTags::IsBreakableBar(std::string_view tag) { return InGroup(breakableBars, tag); }

std::vector<engine::GameObject*> MyTags::GetBalls(engine::Engine& engine) { return FindGroup(engine, balls); }
std::vector<engine::GameObject*> MyTags::GetColoredBalls(engine::Engine& engine) { return FindGroup(engine, coloredBalls); }
std::vector<engine::GameObject*> MyTags::GetUsefullBalls(engine::Engine& engine) { return FindGroup(engine, usefullBalls); }
std::vector<engine::GameObject*> MyTags::GetNonColoredBalls(engine::Engine& engine) { return FindGroup(engine, nonColoredBalls); }

void MyTags::AppendTagged(engine::Engine& engine, const char* tag, std::vector<engine::GameObject*>& out) {
    // Appends without clearing, because FindGroup passes the same vector for each member. The
    // pointers own nothing: the engine frees destroyed objects during a frame, so don't keep them
    // across frames.
    for (engine::GameObject* object : engine.scenes().FindObjectsWithTag(tag)) out.push_back(object);
}

}  // namespace morvessa
