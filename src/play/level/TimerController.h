#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "core/MyColors.h"

namespace engine {
class AudioSource;
class GameObject;
class UIText;
}  // namespace engine

namespace morvessa {

// The level timer: counts down in timed levels (raising "timeOut" on the bus
// at 0, with an alert color and sound in the last seconds) and up in the
// endless time trial. Runs on game time, so a paused game stops it.
class TimerController : public engine::Component {
public:
    // Settings.
    std::string iceAnimation = "Prefabs/FX/Freeze";  // template of the freeze effect
    std::int32_t alertSeconds = 10;
    engine::Color alertColor = MyColors::TIMER_RED;
    std::string alertClip = "click";

    // Run-time.
    engine::UIText* text = nullptr;
    engine::GameObject* addSecondsDisplay = nullptr;
    engine::UIText* addSecondsDisplayText = nullptr;
    engine::AudioSource* audioSource = nullptr;
    float secondsLeft = 60.f;
    float timePassed = 0.f;
    bool stoped = false;
    bool active = false;
    bool countUp = false;
    bool alerting = false;
    engine::Color originalColor{1.f, 1.f, 1.f, 1.f};

    static TimerController* Instance(engine::Engine& engine);
    // The timer widget (label, added-seconds label, alert sound) under a UI
    // parent, anchored at the top left of the screen.
    static TimerController* Create(engine::GameObject* parent);

    void StartCountDown(float seconds);
    void StartCount();
    void Hide();
    // Bus "onStop" / "onResume" (the stop-time consumable).
    void Stop();
    void Resume();
    // The level pauses time by the time scale; these only pause the sound.
    static void Pause(engine::Engine& engine);
    static void UnPause(engine::Engine& engine);
    bool InTime() const { return secondsLeft > 0.f; }
    // Elapsed seconds, rounded up.
    std::int32_t GetTimePassed() const;
    void AddSeconds(float seconds);
    // The clock ball: shown as "+N" and added half a second later.
    void AddTime(std::int32_t seconds);
    // A time gift of the endless time trial: takes time off the elapsed count.
    void AddTime(float time);
    static void Freeze(engine::Engine& engine, float time);
    // A continue bought on the game-over panel: the count-down goes on with
    // more seconds. Call from the panel's OnContinueGame listener.
    void OnContinueGame(std::int32_t seconds);

    // The label as shown: minutes:seconds (hours from one hour on).
    std::string DisplayText() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Show();
    void Refresh();
    void StartAlert();
    void StopAlert();

    static inline TimerController* instance_ = nullptr;
};

}  // namespace morvessa
