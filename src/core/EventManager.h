#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Component.h"
#include "engine/Event.h"

namespace morvessa {

// The scene's bus of parameterless named events ("gameOver", "onStop"...).
// One component per scene; the static calls find it in the scenes of the
// engine they are given on first use and keep it until it is destroyed with
// its scene. Listeners are
// identified by their owner: register in OnEnable, unregister in OnDisable.
class EventManager : public engine::Component {
public:
    static constexpr const char* GAME_OVER = "gameOver";
    static constexpr const char* GAME_COMPLETE = "gameComplete";
    static constexpr const char* BALL_OVERFLOW = "ballOverflow";
    static constexpr const char* STOP_TIME = "onStop";
    static constexpr const char* RESUME_TIME = "onResume";
    static constexpr const char* TIME_OUT = "timeOut";
    static constexpr const char* SELECT_TALVEN = "selectTalven";

    // The bus of `engine`'s scenes, or null (with an error logged) when they
    // have none.
    static EventManager* Instance(engine::Engine& engine);

    // Adds `listener` under `owner`. Adding the same owner twice makes it run
    // twice per trigger; it must then be removed twice.
    static void StartListening(engine::Engine& engine, std::string_view eventName, const void* owner,
                               std::function<void()> listener);
    // Removes the earliest registration of `owner` for `eventName`. Quietly
    // does nothing when there is no bus (the scene is being torn down) or the
    // name or owner was never registered.
    static void StopListening(engine::Engine& engine, std::string_view eventName, const void* owner);
    // Runs the listeners of `eventName` in the order they were added.
    static void TriggerEvent(engine::Engine& engine, std::string_view eventName);

    // Listener count of one name on this bus (for checks and tests).
    std::size_t ListenerCount(std::string_view eventName) const;

    void OnDestroy() override;

private:
    static EventManager* Find(engine::Engine& engine);

    std::unordered_map<std::string, engine::Event<>> eventDictionary;

    static inline EventManager* cachedInstance_ = nullptr;
};

}  // namespace morvessa
