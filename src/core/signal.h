// A notification that its listeners subscribe to at their init: emitting it calls them in the order they
// subscribed, synchronously, on the emitting thread. The lower layer that knows the event declares the
// signal; the higher layers that act on it subscribe, so nothing below needs to know who listens.
#pragma once

#include <algorithm>
#include <vector>

namespace quenvar_dovri {

template <typename... Args> class event_signal {
public:
    using slot = void (*)(void *context, Args...);

    void subscribe(slot fn, void *context = nullptr) { slots_.push_back({fn, context}); }

    // Removes every subscription of fn with this context (a test's listener, a window that closes).
    void unsubscribe(slot fn, void *context = nullptr)
    {
        std::erase_if(slots_, [&](const entry &e) { return e.fn == fn && e.context == context; });
    }

    // A listener may subscribe or unsubscribe while the signal is emitted: the walk is over a copy, so
    // the change takes effect at the next emit.
    void emit(Args... args) const
    {
        const std::vector<entry> current = slots_;
        for (const entry &e : current)
            e.fn(e.context, args...);
    }

    bool empty() const { return slots_.empty(); }
    void clear() { slots_.clear(); }

private:
    struct entry {
        slot fn;
        void *context;
    };
    std::vector<entry> slots_;
};

} // namespace quenvar_dovri
