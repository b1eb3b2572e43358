#pragma once
// The completion callback of a channel request: one integer result code, 1 meaning
// success. A callback made for a component holds a handle to it and is never called
// once that component is gone (a result can arrive after the scene that asked for
// it has been unloaded); prefer that form for anything that lives in a scene.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class ChannelCallback {
public:
    ChannelCallback() = default;
    ChannelCallback(std::nullptr_t) {}
    // A plain function; it must not refer to anything that can be destroyed first.
    template <class F>
        requires(std::is_invocable_v<F&, int> && !std::is_same_v<std::decay_t<F>, ChannelCallback>)
    ChannelCallback(F fn) : fn_(std::move(fn)) {}
    // `method` of `owner`, dropped once `owner` is destroyed.
    template <class T>
    ChannelCallback(T* owner, void (T::*method)(int)) {
        if (!owner || !method) return;
        engine::Handle<T> target = owner->template handle<T>();
        owner_ = owner->liveness();
        fn_ = [target, method](int code) {
            if (T* t = target.get()) (t->*method)(code);
        };
    }

    // A callback is stored (it may still be gone; see gone()).
    explicit operator bool() const { return static_cast<bool>(fn_); }
    // Made for a component that has since been destroyed.
    bool gone() const { return owner_ && !owner_->alive; }
    // Calls the function unless the callback is empty or gone.
    void operator()(int code) const {
        if (fn_ && !gone()) fn_(code);
    }

private:
    std::function<void(int)> fn_;
    std::shared_ptr<const engine::Liveness> owner_;
};
