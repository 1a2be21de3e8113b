#pragma once
// Events: a list of listeners that a notifier calls in the order they were
// added. Adding, removing and notifying are safe from any thread; a listener
// removed during a notification is not called afterwards.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct ofEventArgs {};

template <class Args>
class ofEvent {
public:
    using Callback = std::function<void(Args&)>;

    // Registers a callback under an identity (object and method); adding the same
    // identity twice keeps one entry.
    void add(const void* object, uintptr_t method, Callback callback) {
        std::lock_guard<std::mutex> guard(lock_);
        for (const auto& entry : listeners_)
            if (entry->object == object && entry->method == method) return;
        auto entry = std::make_shared<Entry>();
        entry->object = object;
        entry->method = method;
        entry->callback = std::move(callback);
        listeners_.push_back(std::move(entry));
    }

    void remove(const void* object, uintptr_t method) {
        std::lock_guard<std::mutex> guard(lock_);
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if ((*it)->object == object && (*it)->method == method) {
                (*it)->removed = true;
                listeners_.erase(it);
                return;
            }
        }
    }

    // Calls every listener without holding the list's lock, so a listener may add
    // or remove listeners (or take its own locks) freely.
    void notify(Args& args) {
        std::vector<std::shared_ptr<Entry>> snapshot;
        {
            std::lock_guard<std::mutex> guard(lock_);
            snapshot = listeners_;
        }
        for (const auto& entry : snapshot) {
            if (entry->removed) continue;
            entry->callback(args);
        }
    }

    size_t size() const {
        std::lock_guard<std::mutex> guard(lock_);
        return listeners_.size();
    }

private:
    struct Entry {
        const void* object = nullptr;
        uintptr_t method = 0;
        Callback callback;
        std::atomic<bool> removed{false};
    };
    mutable std::mutex lock_;
    std::vector<std::shared_ptr<Entry>> listeners_;
};

namespace ofEventDetail {
// A stable identity for a pointer to member function, for add/remove pairing.
template <class Method>
uintptr_t methodIdentity(Method method) {
    uintptr_t identity = 1469598103934665603ULL;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&method);
    for (size_t i = 0; i < sizeof(method); ++i) identity = (identity ^ bytes[i]) * 1099511628211ULL;
    return identity;
}
}  // namespace ofEventDetail

template <class Args, class Listener>
void ofAddListener(ofEvent<Args>& event, Listener* listener, void (Listener::*method)(Args&)) {
    event.add(listener, ofEventDetail::methodIdentity(method),
              [listener, method](Args& args) { (listener->*method)(args); });
}

template <class Args, class Listener>
void ofRemoveListener(ofEvent<Args>& event, Listener* listener, void (Listener::*method)(Args&)) {
    event.remove(listener, ofEventDetail::methodIdentity(method));
}

template <class Args>
void ofNotifyEvent(ofEvent<Args>& event, Args& args) {
    event.notify(args);
}

// The core events the window raises: `update` once per game step after the
// application's step, `draw` once per display, `exit` once at process exit.
struct ofCoreEvents {
    ofEvent<ofEventArgs> update;
    ofEvent<ofEventArgs> draw;
    ofEvent<ofEventArgs> exit;
};

// Built on first use and never destroyed, so listeners that unsubscribe from
// destructors running during exit always find it alive.
ofCoreEvents& ofEvents();
