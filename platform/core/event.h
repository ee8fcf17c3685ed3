#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orvane {

// A list of subscribers raised in subscription order on the raising thread.
//
// Raising walks a snapshot of the list, so a handler may subscribe or unsubscribe (itself or
// another) while the event is being raised: a handler added during a raise is first called by the
// next raise, and a handler removed during a raise is not called by it if it has not run yet.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Token Subscribe(Handler handler)
    {
        auto entry = std::make_shared<Entry>(Entry { ++_LastToken, std::move(handler), true });
        _Entries.push_back(entry);
        return entry->token;
    }

    // Removes the subscription with this token; an unknown or already removed token does nothing.
    void Unsubscribe(Token token)
    {
        for (auto it = _Entries.begin(); it != _Entries.end(); ++it) {
            if ((*it)->token == token) {
                (*it)->alive = false;
                _Entries.erase(it);
                return;
            }
        }
    }

    void RemoveAll()
    {
        for (auto& entry : _Entries)
            entry->alive = false;
        _Entries.clear();
    }

    void Raise(Args... args) const
    {
        auto snapshot = _Entries;
        for (auto& entry : snapshot) {
            if (entry->alive)
                entry->handler(args...);
        }
    }

    std::size_t SubscriberCount() const { return _Entries.size(); }
    bool IsSubscribed(Token token) const
    {
        for (auto& entry : _Entries)
            if (entry->token == token)
                return true;
        return false;
    }

private:
    struct Entry {
        Token token;
        Handler handler;
        bool alive;
    };
    std::vector<std::shared_ptr<Entry>> _Entries;
    Token _LastToken = 0;
};

// A subscription that is dropped when its holder is destroyed or when Reset is called.
// Components keep one for each subscription they must be able to take back (the tilt handler).
template <typename... Args>
class Subscription {
public:
    Subscription() = default;
    Subscription(Event<Args...>& event, typename Event<Args...>::Handler handler)
        : _Event(&event)
        , _Token(event.Subscribe(std::move(handler)))
    {
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            Reset();
            _Event = std::exchange(other._Event, nullptr);
            _Token = std::exchange(other._Token, 0);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    void Reset()
    {
        if (_Event)
            _Event->Unsubscribe(_Token);
        _Event = nullptr;
        _Token = 0;
    }
    bool IsActive() const { return _Event != nullptr; }

private:
    Event<Args...>* _Event = nullptr;
    typename Event<Args...>::Token _Token = 0;
};

}
