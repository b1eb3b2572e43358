#pragma once
// Handles: references to scene objects and components that read as empty once the
// target is destroyed. Every object and component owns one Liveness block; a handle
// shares it, so a handle never points at freed memory.
#include <memory>

namespace engine {

struct Liveness {
    bool alive = true;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target, std::shared_ptr<const Liveness> life) : ptr_(target), life_(std::move(life)) {
        if (!ptr_) life_.reset();
    }
    template <class U>
    Handle(const Handle<U>& other) : ptr_(other.ptr_), life_(other.life_) {}

    // The target, or nullptr once it has been destroyed (or was never set).
    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { ptr_ = nullptr; life_.reset(); }

    template <class U>
    bool operator==(const Handle<U>& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    template <class U> friend class Handle;
    T* ptr_ = nullptr;
    std::shared_ptr<const Liveness> life_;
};

}  // namespace engine
