#pragma once
// An event of a widget or component: listeners added in code plus calls bound in the
// scene file (a field of the event's name, a list of calls).
#include "engine/core/BoundCall.h"
#include "engine/core/LoadContext.h"
#include "engine/json/JsonFwd.h"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

template <class... A>
class Event {
public:
    using Listener = std::function<void(A...)>;
    void add(Listener l) { listeners_.push_back(std::move(l)); }
    void clear() { listeners_.clear(); }
    size_t size() const { return listeners_.size() + bound.size(); }
    bool empty() const { return size() == 0; }
    void fire(A... args) const;

    std::vector<BoundCall> bound;

private:
    std::vector<Listener> listeners_;
};

template <class... A>
void Event<A...>::fire(A... args) const {
    // Listeners may add listeners; walk copies.
    auto listeners = listeners_;
    auto calls = bound;
    for (auto& l : listeners) l(args...);
    for (auto& c : calls) InvokeBound(c);
}

template <class... A>
std::string ReadValue(const Json& j, Event<A...>& out, LoadContext& ctx) {
    return ReadBoundCalls(j, out.bound, ctx);
}

template <class... A>
struct ResolvedLater<Event<A...>> : std::true_type {};

}  // namespace engine
