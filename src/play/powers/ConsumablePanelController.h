#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "core/Enumerations.h"
#include "play/level/IConsumablePanel.h"

namespace engine {
class AudioSource;
class GameObject;
class UIButton;
class UIImage;
class UIText;
}  // namespace engine

namespace morvessa {

class ClickDetectorController;
class ConsumableSpawnerController;
class DrawAimerController;
class HornSpawnerController;

// One consumable's button: its icon, the count the player holds (or the
// infinite sign), and a highlight while it is selected.
class ConsumableButtonController : public engine::Component {
public:
    static inline engine::Event<ConsumableType> OnClick;

    engine::UIText* text = nullptr;
    engine::GameObject* infinite = nullptr;
    engine::UIImage* image = nullptr;
    engine::UIImage* bg = nullptr;
    engine::GameObject* selectedImg = nullptr;
    bool isRecommended = false;
    ConsumableType consumable = ConsumableType::STOP_TIME;
    std::int32_t count = 0;
    bool selected = false;
    float animationTime = 0.4f;
    engine::Vec2 textOriginalScale{1.f, 1.f};
    bool isUsed = false;
    bool isInfinite = false;
    // Highlights given so far (a recommended button nobody pressed).
    std::int32_t highlights = 0;

    void Start() override;

    void ToggleConsumable();
    // Shown only with the consumable's hability; the count is the inventory's.
    void Refresh();
    void SetSelected(bool value);
    // The count text swells and settles (a use).
    void PulseCount();
    void Highlight();

private:
    bool textScaleTaken_ = false;
};

// The level's consumable buttons. Stop time, rainbow and aim act at once; the
// bomb is selected and then placed on the playfield. Each use takes one from
// the stock and saves the player's record at once.
class ConsumablePanelController : public engine::Component, public IConsumablePanel {
public:
    static inline engine::Event<ConsumableType> OnSelect;
    static inline engine::Event<> OnDeselect;

    // ---- settings ----
    engine::GameObject* glasses = nullptr;
    // Found at the first frame when null.
    HornSpawnerController* hornSpawner = nullptr;
    DrawAimerController* aimer = nullptr;
    ClickDetectorController* clickDetector = nullptr;
    ConsumableSpawnerController* spawner = nullptr;
    engine::AudioSource* audioSource = nullptr;
    std::vector<ConsumableType> directConsumables{ConsumableType::STOP_TIME, ConsumableType::RAINBOW,
                                                  ConsumableType::AIM};

    // ---- state ----
    std::vector<ConsumableButtonController*> buttonConsumableList;
    std::map<ConsumableType, std::int32_t> consumables;
    std::vector<ConsumableType> infiniteConsumables;
    std::optional<ConsumableType> selectedConsumable;
    // Uses in this level.
    std::int32_t used = 0;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- IConsumablePanel ----
    void SetRecommendedConsumables(const std::vector<ConsumableType>& types) override;

    void OnConsumableSelected(ConsumableType consumable);
    void ConsumableSpawned();
    void Refresh();
    void AddInfiniteConsumable(ConsumableType consumable);
    void Cancel();
    void SelectButton(ConsumableType consumable);
    void DirectUse(ConsumableType consumable);
    void ConsumeConsumable(ConsumableType consumable);
    void RefreshConsumableButton(ConsumableType consumable);
    ConsumableButtonController* GetButton(ConsumableType consumable) const;

    bool IsInfinite(ConsumableType consumable) const;
    std::int32_t CountOf(ConsumableType consumable) const;

private:
    void CollectButtons();
    void FindParts();
    bool collected_ = false;
    bool listening_ = false;
};

}  // namespace morvessa
