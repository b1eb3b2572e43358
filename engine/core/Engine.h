#pragma once
// The engine: owns the scenes, the class registry, the routines, time, input, the
// log and the services the game reaches through it. Two engines can live in one
// process: the engine keeps no global state, and is reached through a component
// (Component::engine()) or passed.
//
// The game keeps three static references, UIManager::Instance, DataItem::Instance
// and CircleManager::Instance, each set by its component when it is created. They are
// handles: once that component is destroyed (its scene unloaded, its engine gone)
// they read as empty, never as freed memory. With two engines at once they name the
// component made last, in whichever engine.
//
// One frame (frame(dt)), in this order:
//   1. input for this frame, and pointer events routed to the UI
//   2. messages that arrived from the native side, delivered by name
//   3. physics: fixed steps of 0.02 s game time as the scaled time calls for;
//      in each every onPhysicsStep, then each service's fixedStep (world step,
//      then contact calls)
//   4. onFirstFrame of components that have not had one, then every onFrame,
//      then each service's frameUpdate (animators, sound)
//   5. timed routines and delayed calls whose wait is over
//   6. rendering (when a window or a snapshot asks for it)
//   7. routines waiting for the end of the frame
//   8. destruction of objects destroyed during the frame; scene loads and switches due
#include "engine/core/Log.h"
#include "engine/core/NativeMessages.h"
#include "engine/core/Platform.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Service.h"
#include "engine/json/JsonFwd.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class ClassRegistry;
class Input;
class Preferences;
class ResourceStore;
class PointerRouter;
struct SceneFile;
class ObjectBuilder;

struct Time {
    double time = 0;            // game time: scaled, seconds since start
    double unscaledTime = 0;    // seconds since start
    double deltaTime = 0;       // game time of the last frame
    double unscaledDeltaTime = 0;
    double timeScale = 1;
    double fixedDeltaTime = 0.02;
    double fixedTime = 0;       // game time of the last physics step
    uint64_t frameCount = 0;    // frames begun so far
};

// The device's wall clock: Unix seconds, advancing with unscaled time, and the local
// time-zone offset. Injected so that runs are deterministic.
struct DeviceClock {
    double unixSeconds = 1767225600;  // 2026-01-01 00:00:00 UTC
    int utcOffsetSeconds = 0;
};

// An asynchronous scene load or unload, polled by routines. Owned by the engine: it
// goes on when whatever started it is gone.
class SceneOperation {
public:
    SceneOperation();
    ~SceneOperation();
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    // While false, the load stops at progress 0.9 and never reports done. A held
    // load whose starter (the scene active when it began) is unloaded is cancelled:
    // nobody is left to allow it, so its staged scene is freed and it fails.
    bool allowActivation = true;

private:
    friend class Engine;
    enum class Kind { Load, Unload } kind_ = Kind::Load;
    int index_ = -1;
    std::string name_;
    std::string file_;
    std::unique_ptr<SceneFile> parsed_;
    std::unique_ptr<Scene> staging_;
    std::unique_ptr<ObjectBuilder> builder_;
    // The scene active when the load began, until that scene is unloaded.
    const Scene* starter_ = nullptr;
    std::string starterName_;
    bool starterGone_ = false;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

class Engine {
public:
    explicit Engine(std::filesystem::path assetsDir = BATTLEFALL_ASSETS_DIR);
    ~Engine();
    Engine(const Engine&) = delete;

    // ---- Services ----
    ClassRegistry& classes() { return *classes_; }
    Log& log() { return log_; }
    Input& input() { return *input_; }
    NativeMessages& native() { return native_; }
    Platform& platform() { return *platform_; }
    void setPlatform(std::unique_ptr<Platform> p) { platform_ = std::move(p); }
    ResourceStore& resources() { return *resources_; }
    Scheduler& scheduler() { return scheduler_; }
    PointerRouter& pointers() { return *pointers_; }
    const std::filesystem::path& assetsDir() const { return assetsDir_; }
    // The service of type T (constructed from this engine on first use). See
    // Service.h for when its hooks run.
    template <class T>
        requires std::is_base_of_v<Service, T>
    T& service();
    // The preferences store; the game opens it in its data folder at start.
    Preferences& prefs();
    void setPrefs(std::unique_ptr<Preferences> prefs);
    // Build settings (assets/build.json unless replaced): placement ids, hosts, the
    // start-up scene choice. Absent members read as null.
    Json& settings() { return *settings_; }
    // Why assets/build.json did not read ("<file>: <place>: expected ..."), or empty.
    // A file that does not read gives no settings and no build list.
    const std::string& buildError() const { return buildError_; }

    // ---- Time ----
    const Time& time() const { return time_; }
    // Negative (and NaN) scales read as 0.
    void setTimeScale(double scale) { time_.timeScale = scale > 0 ? scale : 0; }
    DeviceClock& clock() { return clock_; }
    // Whole Unix seconds; a hair below a whole second (a sum of frame times) counts as it.
    int64_t unixNow() const { return static_cast<int64_t>(std::floor(clock_.unixSeconds + 1e-6)); }

    // Runs one frame of `unscaledDt` seconds. Not re-entrant: a call from inside a
    // frame (a hook or a routine) is logged as an error and does nothing.
    void frame(double unscaledDt);
    // Runs frames of 1/fps seconds for `seconds` of unscaled time.
    void run(double seconds, int fps = 60);
    // Frames run so far.
    uint64_t frameCount() const { return time_.frameCount; }
    // Called once per frame after the routine phase (step 6) with the engine: a window
    // draws here; snapshots are taken here.
    std::function<void(Engine&)> renderHook;

    // ---- Scenes ----
    void setBuildList(std::vector<std::string> sceneFiles);  // paths under assets/
    const std::vector<std::string>& buildList() const { return buildList_; }
    int buildIndexOf(std::string_view sceneName) const;
    // The scene that new objects go to and that scene loads replace.
    Scene* activeScene() const { return active_; }
    // Every loaded scene, the survivors' scene first when it holds objects.
    std::vector<Scene*> loadedScenes() const;
    Scene& keptScene() { return *kept_; }
    // A new empty scene, made active (for tests and code-built scenes).
    Scene& createScene(std::string name);
    // Loads a scene now, replacing every loaded scene but the survivors. Returns the
    // new scene, or nullptr (with the error in the log) if the file does not load;
    // the current scene then stays. Safe to call from a hook or a routine: the old
    // scene's objects read as destroyed at once and their memory goes at the end of
    // the frame.
    Scene* loadSceneNow(int buildIndex);
    Scene* loadSceneNow(std::string_view name);
    // Loads at the end of this frame.
    void loadScene(int buildIndex);
    void loadScene(std::string_view name);
    // Loads over the next frames, building a share of the objects each frame.
    std::shared_ptr<SceneOperation> loadSceneAsync(int buildIndex);
    std::shared_ptr<SceneOperation> loadSceneAsync(std::string_view name);
    // Unloads a loaded scene at the end of the frame; an operation that failed (with
    // an error in the log) when no loaded scene has that name.
    std::shared_ptr<SceneOperation> unloadSceneAsync(std::string_view name);
    // How many objects an asynchronous load builds per frame.
    size_t asyncObjectsPerFrame = 64;
    // Moves a root object (with its children and routines) to the scene that survives
    // scene loads.
    void keepAcrossLoads(SceneObject& root);

    // ---- Look-ups across every loaded scene ----
    SceneObject* findActive(std::string_view pathEnding) const;
    SceneObject* findAny(std::string_view pathEnding) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    // The first enabled component of class T on an active object, in scene order.
    template <class T>
    T* findComponent() const;
    template <class T>
    std::vector<T*> findComponents() const;

    // Instantiates a parsed object tree (a template) as the last child of `parent`
    // (or a root of the active scene), running its lifecycle. nullptr on error.
    SceneObject* instantiate(const SceneFile& file, SceneObject* parent);

    // ---- Trace ----
    // Receives one JSON object per thing worth checking from outside (native traffic,
    // scenes, screens, log lines, preferences). The game's runner writes them out.
    std::function<void(const Json&)> traceSink;
    // Which kinds of event the sink takes (every kind while unset). Code that traces
    // often asks tracing(kind) first, so that a line nobody reads is never built.
    std::function<bool(std::string_view kind)> traceKinds;
    bool tracing(std::string_view kind) const { return traceSink && (!traceKinds || traceKinds(kind)); }
    void trace(const Json& event) const {
        if (traceSink) traceSink(event);
    }

private:
    friend class SceneObject;
    friend class Component;
    friend class Scene;

    // The objects of a tag, in scene order, whatever their activity: walked for once
    // and kept while no object takes or drops the tag, comes into the scenes with it
    // (its activation) or changes places among the others (treeOrder_).
    struct TaggedObjects {
        std::vector<Handle<SceneObject>> objects;
        uint64_t order = 0;
        bool fresh = false;
    };
    const std::vector<Handle<SceneObject>>& tagged(std::string_view tag) const;
    void tagTouched(std::string_view tag) {
        if (auto it = tagged_.find(tag); it != tagged_.end()) it->second.fresh = false;
    }
    void treeReordered() { ++treeOrder_; }

    // Lifecycle helpers used by objects and components.
    void componentActivated(Component& c);
    void componentDeactivated(Component& c);
    // Takes a component off the per-frame lists; true if it was on them.
    bool leaveRunLists(Component& c);
    // Empties the component's place in one of the call lists, if it has one.
    void leaveCallList(std::vector<Component*>& list, int& slot);
    void queueDestroy(SceneObject& o);
    void queueDestroy(Component& c);
    void runLifecycle(SceneObject& root);  // onCreate/onEnabled of a new tree

    void phaseInput();
    void phaseNative();
    void phasePhysics();
    void phaseFrame();
    void phaseDestroy();
    void phaseScenes();

    std::string sceneFileFor(int buildIndex) const;
    std::unique_ptr<SceneFile> parseScene(const std::string& file);
    Scene* activateScene(std::unique_ptr<Scene> scene, const SceneFile& file);
    void unloadScene(Scene& scene);
    void unloadScenes(const std::vector<Scene*>& scenes);
    void unloadAllButKept();
    void destroyNow(SceneObject& o);
    // destroyNow without taking the object out of its parent's or scene's list; true
    // when the object is still in that list (no hook took it out).
    bool destroyTree(SceneObject& o);
    void destroyNow(Component& c);
    void notifyDestroy(Component& c);
    void advance(SceneOperation& op);
    // Frees what a held load staged and marks it failed, with a warning.
    void cancelHeldLoad(SceneOperation& op);

    std::filesystem::path assetsDir_;
    std::unique_ptr<ClassRegistry> classes_;
    Log log_;
    std::unique_ptr<Input> input_;
    NativeMessages native_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<ResourceStore> resources_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<PointerRouter> pointers_;
    std::unique_ptr<Json> settings_;  // an object
    Time time_;
    DeviceClock clock_;
    // The device clock is the value last set plus the unscaled time since, so that a
    // long run does not drift by summing frame times onto a large number.
    double clockBase_ = 0;
    double clockBaseTime_ = 0;
    double clockShown_ = -1;
    Scheduler scheduler_;

    // Before the scenes: it outlives their objects.
    mutable std::map<std::string, TaggedObjects, std::less<>> tagged_;
    uint64_t treeOrder_ = 0;
    std::vector<std::string> buildList_;
    std::string buildError_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // kept_ first
    Scene* kept_ = nullptr;
    Scene* active_ = nullptr;

    // The enabled components of active objects whose class has an onFrame, and
    // those whose class has an onPhysicsStep, each in the order they became enabled.
    // A component leaving leaves a hole, closed at the end of the frame.
    std::vector<Component*> frameCalls_;
    std::vector<Component*> stepCalls_;
    size_t callHoles_ = 0;
    std::vector<Component*> firstFrame_;
    std::vector<Handle<SceneObject>> destroyObjects_;
    std::vector<Handle<Component>> destroyComponents_;
    std::vector<std::shared_ptr<SceneOperation>> operations_;
    // The load due at the end of the frame: none, a build index or a scene name.
    std::variant<std::monostate, int, std::string> pendingLoad_;
    double physicsAccumulator_ = 0;
    bool inFrame_ = false;
    // Destroyed objects and components: they read as destroyed at once, and their
    // memory is freed at the end of the frame, so that a hook or routine that destroys
    // its own object (a scene load from a click) never runs on freed memory.
    std::vector<std::unique_ptr<SceneObject>> deadObjects_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    std::vector<std::unique_ptr<Scene>> deadScenes_;
    std::vector<std::unique_ptr<Service>> services_;  // in the order made
    std::vector<Service*> serviceBySlot_;              // by ServiceSlot<T>(); null until made
};

// A small whole number for each service type, the same in every engine, handed out
// on first use: the index of the type's service in Engine::serviceBySlot_.
size_t NewServiceSlot();
template <class T>
size_t ServiceSlot() {
    static const size_t slot = NewServiceSlot();
    return slot;
}

template <class T>
    requires std::is_base_of_v<Service, T>
T& Engine::service() {
    const size_t slot = ServiceSlot<T>();
    if (slot < serviceBySlot_.size() && serviceBySlot_[slot]) return *static_cast<T*>(serviceBySlot_[slot]);
    auto made = std::make_unique<T>(*this);
    T& service = *made;
    services_.push_back(std::move(made));
    if (serviceBySlot_.size() <= slot) serviceBySlot_.resize(slot + 1, nullptr);
    serviceBySlot_[slot] = &service;
    return service;
}

template <class T>
T* Engine::findComponent() const {
    for (Scene* s : loadedScenes()) {
        T* found = nullptr;
        s->forEach([&](SceneObject* o) {
            if (found || !o->activeInTree()) return;
            for (size_t i = 0; i < o->componentCount(); ++i)
                if (auto* t = dynamic_cast<T*>(o->component(i)); t && t->isActiveAndEnabled()) {
                    found = t;
                    return;
                }
        });
        if (found) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::findComponents() const {
    std::vector<T*> out;
    for (Scene* s : loadedScenes())
        s->forEach([&](SceneObject* o) {
            if (!o->activeInTree()) return;
            for (size_t i = 0; i < o->componentCount(); ++i)
                if (auto* t = dynamic_cast<T*>(o->component(i)); t && t->isActiveAndEnabled()) out.push_back(t);
        });
    return out;
}

}  // namespace engine
