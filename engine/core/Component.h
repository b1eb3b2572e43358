#pragma once
// A component: one behaviour on a scene object. The engine alone decides when its
// hooks run:
//   onCreate      once, inside the call that creates the object or adds the
//                 component; for a whole scene, after every object of it exists.
//                 Deferred until the object is first active.
//   onEnabled     each time it becomes enabled and its object active (after onCreate)
//   onFirstFrame  once, before its first onFrame
//   onFrame       every frame; onPhysicsStep every fixed step of 0.02 s game time
//                 (the engine calls these only for classes that override them: the
//                 default body tells it so on its first call, so an override never
//                 calls Component::onFrame or Component::onPhysicsStep)
//   onDisabled    each time it stops being enabled-and-active
//   onDestroy     when its object (or it) is destroyed, at the end of the frame
// A component of an inactive object gets no calls.
//
// The modules above the core call components through listener interfaces of their
// own, which a component implements beside this base: pointer events
// (engine/ui/PointerListener.h), 3D contacts and triggers
// (engine/physics/ContactListener.h), 2D ones (engine/physics2d/ContactListener2D.h).
// A module finds them with listener<L>().
#include "engine/core/Arg.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Engine;
class Scene;
class SceneObject;
struct ClassInfo;
// A class describes its fields and methods with one (see ClassRegistry.h).
template <class T>
class ClassBuilder;

class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *object_; }
    Engine& engine() const;
    Scene& scene() const;

    // The component's own enabled flag; it is active when also its object is.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    const ClassInfo* classInfo() const { return info_; }
    // The registered class name, or "" for a class that was never registered.
    const std::string& className() const;

    // Logs an error of this component: "<object path>: <Class> <message>", or
    // "<object path>: <Class>.<field> ..." for a message that starts with ".<field>",
    // or "<object path>: <Class>: ..." for one that starts with ": " (a problem found
    // in what the component reads, in that reader's words). The one way a component
    // reports bad data or a missing object; see also Check.h.
    void reportError(std::string_view message) const;
    template <class... A>
    void reportErrorf(fmt::format_string<A...> format, A&&... args) const {
        reportError(fmt::format(format, std::forward<A>(args)...));
    }
    // The same, logged only the first time this component reports this very text:
    // for a check made every frame or physics step, which would fill the log.
    void reportErrorOnce(std::string_view message) const;
    template <class... A>
    void reportErrorOncef(fmt::format_string<A...> format, A&&... args) const {
        reportErrorOnce(fmt::format(format, std::forward<A>(args)...));
    }
    // A warning of the same shape: the data is odd, and the component goes on with a
    // safe value.
    void reportWarning(std::string_view message) const;
    template <class... A>
    void reportWarningf(fmt::format_string<A...> format, A&&... args) const {
        reportWarning(fmt::format(format, std::forward<A>(args)...));
    }

    // This component as the listener interface `L` of a module above the core, or
    // nullptr if it does not implement it. The cast is made the first time a module
    // asks and kept, so that a module calling listeners on every event or step pays
    // a look into the component, not a search of its class.
    template <class L>
    L* listener() const;

    template <class T = Component>
    Handle<T> handle() { return Handle<T>(static_cast<T*>(this), life_); }
    const std::shared_ptr<Liveness>& liveness() const { return life_; }

    // Timed routines owned by this component (see Routine.h).
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineId id) const;

    // Delayed calls of a registered method by name, in game time. Unknown names are
    // logged as errors and return false. A repeating call fires first after `delay`,
    // then every `period` seconds. Calls end like routines do.
    bool callLater(std::string_view method, double delay);
    bool callRepeating(std::string_view method, double delay, double period);
    void cancelCall(std::string_view method);
    void cancelAllCalls();
    bool isCallPending(std::string_view method) const;
    // Calls a registered method now; false (and an error in the log) if it is not
    // registered or takes another argument.
    bool callMethod(std::string_view method, const Arg& arg = {});

protected:
    virtual void onCreate() {}
    virtual void onEnabled() {}
    virtual void onDisabled() {}
    virtual void onFirstFrame() {}
    // The defaults do nothing but mark the component idle, which takes it off the
    // engine's lists for that call.
    virtual void onFrame() { frameIdle_ = true; }
    virtual void onPhysicsStep() { stepIdle_ = true; }
    virtual void onDestroy() {}

private:
    friend class SceneObject;
    friend class Engine;
    friend class Scheduler;
    friend class ObjectBuilder;

    // "<object path>: <Class> <message>", the shape of every report.
    std::string reportLine(std::string_view message) const;

    // How many listener interfaces there may be; each has a slot in every component,
    // given out the first time one is asked for.
    static constexpr int kListenerKinds = 4;
    template <class L>
    static int ListenerSlot() {
        static const int slot = NewListenerSlot();
        return slot;
    }
    static int NewListenerSlot();  // fails past kListenerKinds

    SceneObject* object_ = nullptr;
    const ClassInfo* info_ = nullptr;
    // The texts reportErrorOnce has logged.
    mutable std::vector<std::string> reportedOnce_;
    // listener<L>()'s casts, slot by slot, once its bit in listenersFound_ is set.
    mutable std::array<void*, kListenerKinds> listeners_{};
    mutable uint8_t listenersFound_ = 0;
    std::shared_ptr<Liveness> life_;
    std::vector<RoutineId> routines_;
    size_t routinesPruneAt_ = 16;
    int frameSlot_ = -1;     // place in the engine's list of components called every frame
    int stepSlot_ = -1;      // place in its list of components called every physics step
    int firstFrameSlot_ = -1;  // place in the engine's list of components awaiting onFirstFrame
    bool enabled_ = true;
    bool created_ = false;   // onCreate has run
    bool running_ = false;   // enabled, active and announced through onEnabled
    bool started_ = false;   // onFirstFrame has run
    bool destroyed_ = false; // queued for destruction
    bool destroyNotified_ = false;  // onDestroy has run
    bool frameIdle_ = false;  // its class keeps the default onFrame
    bool stepIdle_ = false;   // its class keeps the default onPhysicsStep
};

template <class L>
L* Component::listener() const {
    static_assert(std::is_polymorphic_v<L> && !std::is_base_of_v<Component, L>,
                  "a listener is an interface of its own, beside Component");
    const int slot = ListenerSlot<L>();
    const auto bit = static_cast<uint8_t>(1u << slot);
    if (!(listenersFound_ & bit)) {
        listeners_[slot] = dynamic_cast<L*>(const_cast<Component*>(this));
        listenersFound_ |= bit;
    }
    return static_cast<L*>(listeners_[slot]);
}

}  // namespace engine
