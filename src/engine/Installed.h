#pragma once

// State a class reaches through a static accessor but that belongs to an
// owner with a lifetime (the game's services), not to the process.
//
//   struct State { ... };
//   static State& state() { return engine::Installed<State>::Get(); }
//
// The owner installs its State for as long as an Installed<State>::Scope
// lives; the scope's end reinstalls whatever was installed before it, so
// owners built one after the other (or nested, as in tests) never see each
// other's state. Scopes must end in the reverse order they began.
// Without any owner installed, Get() falls back to one default State for the
// whole process, so tools and code that never build an owner keep working.
// Main thread only.

namespace engine {

template <class State>
class Installed {
public:
    static State& Get() { return current_ ? *current_ : Fallback(); }
    // The installed state; nullptr when the fallback would be used.
    static State* Current() { return current_; }

    class Scope {
    public:
        explicit Scope(State& state) : previous_(current_) { current_ = &state; }
        ~Scope() { current_ = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        State* previous_;
    };

private:
    static State& Fallback() {
        static State state;
        return state;
    }
    static inline State* current_ = nullptr;
};

// A State together with its installation: the state is installed from
// construction until destruction.
template <class State>
class InstalledState {
public:
    InstalledState() : scope_(state_) {}
    State& get() { return state_; }

private:
    State state_;  // declared first: outlives the scope that publishes it
    typename Installed<State>::Scope scope_;
};

}  // namespace engine
