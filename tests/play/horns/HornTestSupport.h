#pragma once

// Horns flying through a headless level on the virtual clock: the ball
// scene plus the horn layers and templates, a new player's inventory, and
// the horn events most flight tests count.

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/Installed.h"
#include "engine/physics/Rigidbody2D.h"
#include "meta/GameServices.h"
#include "meta/InventoryModel.h"
#include "play/balls/BallTestSupport.h"
#include "play/horns/HornComponents.h"
#include "play/horns/HornController.h"
#include "play/horns/HornSettings.h"

namespace horntest {

class HornFlightBase : public balltest::BallTest {
protected:
    // Hooks of this test alone: installed while it lives.
    engine::InstalledState<morvessa::GenericHornController::Hooks> hornHooks;
    morvessa::GameServices services;  // a new player's inventory
    std::vector<std::int32_t> combos;
    int turboParticles = 0;
    int destroyed = 0;

    void SetUp() override {
        BallTest::SetUp();
        morvessa::ConfigureHornLayers(physics->layers());
        morvessa::RegisterHornComponents(templates->registry());
        morvessa::GenericHornController::hooks().turboAllowed = [] { return true; };
        morvessa::HornController::OnDidCombo.Add([this](std::int32_t c) { combos.push_back(c); }, this);
        morvessa::HornController::OnTurboParticle.Add([this](engine::Vec2) { ++turboParticles; }, this);
        morvessa::GenericHornController::OnHornDestroyed.Add([this](morvessa::GenericHornController*) { ++destroyed; },
                                                             this);
    }
    // Also drops what a derived fixture added to the same events for `this`.
    void TearDown() override {
        BallTest::TearDown();
        morvessa::HornController::OnDidCombo.RemoveAll(this);
        morvessa::HornController::OnTurboParticle.RemoveAll(this);
        morvessa::GenericHornController::OnHornDestroyed.RemoveAll(this);
    }

    void SetBounce(int level) { morvessa::InventoryModel::GetHability(morvessa::HabilityType::BOUNCE)->LevelUp(level); }

    template <class T = morvessa::HornController>
    T* Fire(const char* path, morvessa::HornType type, morvessa::BallColor color, engine::Vec2 at, engine::Vec2 velocity,
            bool instance = false) {
        auto made = templates->Instantiate(path, at, nullptr, scene());
        EXPECT_TRUE(made.ok()) << made.ErrorText();
        auto* horn = made.value()->template GetComponent<T>();
        if constexpr (std::is_base_of_v<morvessa::HornController, T>)
            horn->SetUp(std::make_shared<morvessa::HornSettings>(type, color), instance);
        made.value()->template GetComponent<engine::Rigidbody2D>()->SetVelocity(velocity);
        return horn;
    }

    // Looked up among the live horns: a freed horn's address may be reused.
    bool Gone(const engine::Component* c) {
        for (auto* h : scene().FindObjectsOfType<morvessa::GenericHornController>(true))
            if (h == c) return h->gameObject()->IsDestroyed();
        return true;
    }
};

}  // namespace horntest
