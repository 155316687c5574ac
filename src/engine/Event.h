#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using ListenerId = std::uint64_t;

// A multicast notification. Listeners run in subscription order; the same
// callable added twice is two listeners and runs twice.
//
// Changing the list while it is being raised is allowed:
// - a listener added during Raise does not run in that Raise;
// - a listener removed during Raise does not run if it had not run yet;
// - a listener may remove itself, and Raise may be called again from inside
//   a listener (the inner Raise sees the list as it is at that moment).
// Removed entries are freed once no Raise is in progress.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // `owner` lets a component drop its listeners without keeping ids.
    ListenerId Add(Listener listener, const void* owner = nullptr) {
        auto entry = std::make_shared<Entry>();
        entry->id = ++lastId_;
        entry->owner = owner;
        entry->fn = std::move(listener);
        entries_.push_back(std::move(entry));
        ++live_;
        return lastId_;
    }

    void Remove(ListenerId id) {
        for (auto& e : entries_) {
            if (e->alive && e->id == id) {
                Kill(*e);
                break;
            }
        }
        Compact();
    }

    // Removes the earliest live registration of `owner`.
    void RemoveOne(const void* owner) {
        for (auto& e : entries_) {
            if (e->alive && e->owner == owner) {
                Kill(*e);
                break;
            }
        }
        Compact();
    }

    void RemoveAll(const void* owner) {
        for (auto& e : entries_)
            if (e->alive && e->owner == owner) Kill(*e);
        Compact();
    }

    void Raise(Args... args) {
        // A listener that throws must not leave the event thinking it is still
        // being raised: removed listeners (and what they hold) would never be freed.
        struct RaiseScope {
            Event& event;
            explicit RaiseScope(Event& e) : event(e) { ++event.raising_; }
            ~RaiseScope() {
                --event.raising_;
                event.Compact();
            }
        } scope(*this);
        const std::size_t count = entries_.size();  // later additions wait
        for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
            std::shared_ptr<Entry> e = entries_[i];  // keeps the callable alive while it runs
            if (e->alive) e->fn(args...);
        }
    }

    // Number of live listeners.
    std::size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }

    void Clear() {
        for (auto& e : entries_)
            if (e->alive) Kill(*e);
        Compact();
    }

private:
    struct Entry {
        ListenerId id = 0;
        const void* owner = nullptr;
        Listener fn;
        bool alive = true;
    };

    void Kill(Entry& e) {
        e.alive = false;
        --live_;
        dirty_ = true;
    }

    void Compact() {
        if (raising_ > 0 || !dirty_) return;
        std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return !e->alive; });
        dirty_ = false;
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    ListenerId lastId_ = 0;
    std::size_t live_ = 0;
    int raising_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
