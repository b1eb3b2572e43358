#include "engine/core/Engine.h"

#include "engine/core/ClassRegistry.h"
#include "engine/input/Input.h"
#include "engine/json/JsonParse.h"
#include "engine/json/JsonReader.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/PointerRouter.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Ui.h"
#include "engine/render/RenderClasses.h"

#include <algorithm>
#include <fstream>
#include <utility>

namespace engine {

SceneOperation::SceneOperation() = default;
SceneOperation::~SceneOperation() = default;

Engine::Engine(std::filesystem::path assetsDir)
    : assetsDir_(std::move(assetsDir)),
      classes_(std::make_unique<ClassRegistry>()),
      input_(std::make_unique<Input>()),
      platform_(std::make_unique<Platform>()),
      resources_(std::make_unique<ResourceStore>(*this, assetsDir_)),
      pointers_(std::make_unique<PointerRouter>(*this)),
      settings_(std::make_unique<Json>(Json::object())),
      scheduler_(Scheduler::Clock{&time_.time, &time_.unscaledTime, &time_.frameCount}) {
    scenes_.push_back(std::make_unique<Scene>(*this, "KeptAcrossLoads", -1));
    kept_ = scenes_.back().get();
    scenes_.push_back(std::make_unique<Scene>(*this, "Untitled", -1));
    active_ = scenes_.back().get();
    RegisterUiClasses(*classes_);
    RegisterRenderClasses(*classes_);

    // Build settings: the build list and the game's own settings. A file that does not
    // read is not logged here, before the log is set up: whoever runs the game reports
    // buildError().
    const auto buildFile = assetsDir_ / "build.json";
    if (std::filesystem::exists(buildFile)) {
        std::string error;
        Json j = ReadJsonFile(buildFile, buildFile.string(), error);
        JsonReader r(buildFile.string());
        if (!error.empty()) {
            buildError_ = error;
        } else if (!j.is_object()) {
            r.fail("the top level", "a JSON object of build settings");
            buildError_ = r.error();
        } else {
            // The build settings are the game's own members; only "scenes" is read here.
            std::vector<std::string> list;
            if (auto it = j.find("scenes"); it != j.end() && r.list(*it, "scenes", "a list of scene files under assets/"))
                for (size_t i = 0; i < it->size(); ++i)
                    if (auto scene = r.text((*it)[i], "scenes[" + std::to_string(i) + "]", "the path of a scene file under assets/"))
                        list.push_back(*scene);
            buildError_ = r.error();
            if (buildError_.empty()) {
                *settings_ = j;
                buildList_ = std::move(list);
            }
        }
    }
}

Engine::~Engine() {
    // Tear every scene down so that handles read as empty before anything else goes.
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) unloadScene(**it);
    deadObjects_.clear();
    deadComponents_.clear();
    deadScenes_.clear();
    scenes_.clear();
    operations_.clear();
    serviceBySlot_.clear();
    services_.clear();  // after every scene, so no component outlives its service
}

Preferences& Engine::prefs() {
    if (!prefs_) prefs_ = std::make_unique<Preferences>(Preferences::defaultDir(), &log_);
    return *prefs_;
}

void Engine::setPrefs(std::unique_ptr<Preferences> prefs) { prefs_ = std::move(prefs); }

// ---- Frame loop ----

void Engine::frame(double dt) {
    if (inFrame_) {
        log_.error("frame() called from inside a frame; ignored");
        return;
    }
    inFrame_ = true;
    if (!(dt > 0)) dt = 0;  // also NaN
    ++time_.frameCount;
    if (clock_.unixSeconds != clockShown_) {  // set since the last frame
        clockBase_ = clock_.unixSeconds;
        clockBaseTime_ = time_.unscaledTime;
    }
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    clock_.unixSeconds = clockShown_ = clockBase_ + (time_.unscaledTime - clockBaseTime_);

    phaseInput();                 // 1. input and pointer events
    phaseNative();                // 2. native messages
    phasePhysics();               // 3. fixed steps
    phaseFrame();                 // 4. first-frame and per-frame calls
    scheduler_.runFrame();        // 5. routines and delayed calls
    if (renderHook) renderHook(*this);  // 6. rendering
    scheduler_.runEndOfFrame();   // 7. end-of-frame routines
    phaseDestroy();               // 8. destruction,
    phaseScenes();                //    then scene loads and switches
    deadObjects_.clear();         // nothing of this frame's walks refers to them now
    deadComponents_.clear();
    deadScenes_.clear();
    inFrame_ = false;
}

void Engine::run(double seconds, int fps) {
    if (fps <= 0) {
        log_.errorf("run: {} frames per second; expected a positive rate", fps);
        return;
    }
    const double dt = 1.0 / fps;
    const auto frames = static_cast<uint64_t>(seconds * fps + 0.5);
    for (uint64_t i = 0; i < frames; ++i) frame(dt);
}

void Engine::phaseInput() {
    input_->beginFrame();
    pointers_->route();
}

void Engine::phaseNative() {
    for (NativeMessage& m : native_.take()) {
        trace({{"kind", "native-in"}, {"text", m.text}});
        SceneObject* target = findActive(m.object);
        if (!target || target->name() != m.object) {
            log_.errorf("native message for \"{}\": no active object of that name", m.object);
            continue;
        }
        bool delivered = false;
        for (size_t i = 0; i < target->componentCount() && !delivered; ++i) {
            Component* c = target->component(i);
            const MethodInfo* method = c->classInfo() ? c->classInfo()->method(m.method) : nullptr;
            if (method && method->arg == ArgKindOf<std::string> && c->isActiveAndEnabled()) {
                method->call(*c, Arg{m.text});
                delivered = true;
            }
        }
        if (!delivered) log_.errorf("native message for \"{}\": no method {} taking a text", m.object, m.method);
    }
}

void Engine::phasePhysics() {
    physicsAccumulator_ += time_.deltaTime;
    // At most ten steps a frame, so that a long frame cannot stall the next ones.
    int steps = 0;
    while (physicsAccumulator_ + 1e-9 >= time_.fixedDeltaTime && steps < 10) {
        physicsAccumulator_ -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        ++steps;
        const size_t n = running_.size();
        for (size_t i = 0; i < n; ++i)
            if (Component* c = running_[i]; c && c->started_ && !c->destroyed_) c->onPhysicsStep();
        for (size_t i = 0; i < services_.size(); ++i) services_[i]->fixedStep(time_.fixedDeltaTime);
    }
    if (steps == 10) physicsAccumulator_ = 0;
}

void Engine::phaseFrame() {
    while (!firstFrame_.empty()) {
        std::vector<Component*> pending;
        pending.swap(firstFrame_);
        for (Component* c : pending) {
            // A component disabled or destroyed meanwhile left this list (see below).
            if (c && c->running_ && !c->started_ && !c->destroyed_) {
                c->started_ = true;
                c->firstFrameSlot_ = -1;
                c->onFirstFrame();
            }
        }
    }
    // Components enabled during the walk are appended and wait for the next frame.
    const size_t n = running_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = running_[i]; c && c->started_ && !c->destroyed_) c->onFrame();
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->frameUpdate(time_.deltaTime);
}

// ---- Lifecycle ----

void Engine::componentActivated(Component& c) {
    if (c.destroyed_) return;
    if (!c.created_) {
        c.created_ = true;
        c.onCreate();
        if (!c.object_->activeInTree() || c.destroyed_) return;
    }
    if (!c.enabled_ || c.running_) return;
    c.running_ = true;
    c.frameSlot_ = static_cast<int>(running_.size());
    running_.push_back(&c);
    c.onEnabled();
    if (!c.started_ && c.running_) {
        c.firstFrameSlot_ = static_cast<int>(firstFrame_.size());
        firstFrame_.push_back(&c);
    }
}

bool Engine::leaveRunLists(Component& c) {
    if (!c.running_) return false;
    c.running_ = false;
    if (c.frameSlot_ >= 0) {
        running_[c.frameSlot_] = nullptr;
        ++runningHoles_;
    }
    c.frameSlot_ = -1;
    // By its place, not by a search: a scene of n objects unloaded before its first
    // frame would search n times. While the first-frame walk runs, the list is a new
    // one and the place may be another component's; the walk checks running_ itself.
    const auto slot = static_cast<size_t>(c.firstFrameSlot_);
    if (c.firstFrameSlot_ >= 0 && slot < firstFrame_.size() && firstFrame_[slot] == &c) firstFrame_[slot] = nullptr;
    c.firstFrameSlot_ = -1;
    return true;
}

void Engine::componentDeactivated(Component& c) {
    if (leaveRunLists(c)) c.onDisabled();
    // Routines and delayed calls end with the object's activity, not the component's.
    if (!c.object_->activeInTree()) scheduler_.stopOwnedBy(&c);
}

void Engine::queueDestroy(SceneObject& o) {
    if (o.destroyed_ || o.destroyQueued_) return;
    o.destroyQueued_ = true;
    destroyObjects_.push_back(o.handle());
}

void Engine::queueDestroy(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    destroyComponents_.push_back(c.handle());
}

// onDestroy once, for a component whose onCreate ran; a hook that destroys an
// ancestor meanwhile must not tell it twice.
void Engine::notifyDestroy(Component& c) {
    if (!c.created_ || c.destroyNotified_) return;
    c.destroyNotified_ = true;
    c.onDestroy();
}

void Engine::destroyNow(Component& c) {
    c.destroyed_ = true;
    componentDeactivated(c);
    scheduler_.stopOwnedBy(&c);
    notifyDestroy(c);
    SceneObject& o = *c.object_;
    auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it != o.components_.end()) {
        c.life_->alive = false;
        deadComponents_.push_back(std::move(*it));
        o.components_.erase(it);
    }
}

void Engine::destroyNow(SceneObject& o) {
    if (!destroyTree(o)) return;
    auto& list = o.parent_ ? o.parent_->children_ : o.scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &o; });
    if (it != list.end()) {
        std::unique_ptr<SceneObject> dying = std::move(*it);
        list.erase(it);
        dying->markDead();
        deadObjects_.push_back(std::move(dying));
    }
}

bool Engine::destroyTree(SceneObject& o) {
    if (o.destroyed_) return false;
    Handle<SceneObject> self = o.handle();
    o.destroyed_ = true;
    o.refreshActivity();  // onDisabled down the tree; routines end
    if (!self) return false;
    // onDestroy of every component of the tree, parents first.
    std::vector<Handle<Component>> comps;
    auto collect = [&](SceneObject* x) {
        x->destroyed_ = true;
        for (auto& c : x->components_) comps.push_back(c->handle());
    };
    Scene::visit(&o, collect);
    for (auto& h : comps)
        if (Component* c = h.get()) {
            c->destroyed_ = true;
            // Normally done by the deactivation above, unless one of its hooks unloaded
            // the scene and cut that walk short.
            leaveRunLists(*c);
            scheduler_.stopOwnedBy(c);
            notifyDestroy(*c);
        }
    return static_cast<bool>(self);
}

void Engine::phaseDestroy() {
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& h : comps)
            if (Component* c = h.get()) destroyNow(*c);
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& h : objs)
            if (SceneObject* o = h.get()) destroyNow(*o);
    }
    if (runningHoles_ > 0) {
        std::erase(running_, nullptr);
        for (size_t i = 0; i < running_.size(); ++i) running_[i]->frameSlot_ = static_cast<int>(i);
        runningHoles_ = 0;
    }
}

// ---- Scenes ----

void Engine::setBuildList(std::vector<std::string> files) { buildList_ = std::move(files); }

static std::string SceneNameOf(const std::string& file) { return std::filesystem::path(file).stem().string(); }

int Engine::buildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (SceneNameOf(buildList_[i]) == name) return static_cast<int>(i);
    return -1;
}

std::string Engine::sceneFileFor(int index) const {
    if (index < 0 || index >= static_cast<int>(buildList_.size())) return {};
    return buildList_[index];
}

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s.get() != kept_ || s->rootCount() > 0) out.push_back(s.get());
    return out;
}

// Unloads the given scenes; like objects, their memory goes at the end of the frame.
// Hooks run during the unload may load or create scenes: the list is walked as it
// was, and only these scenes leave it.
void Engine::unloadScenes(const std::vector<Scene*>& scenes) {
    for (Scene* s : scenes) unloadScene(*s);
    for (auto& op : operations_)
        if (op->starter_ && std::find(scenes.begin(), scenes.end(), op->starter_) != scenes.end()) {
            op->starter_ = nullptr;
            op->starterGone_ = true;
        }
    for (Scene* s : scenes) {
        auto it = std::find_if(scenes_.begin(), scenes_.end(), [s](auto& p) { return p.get() == s; });
        if (it == scenes_.end()) continue;
        deadScenes_.push_back(std::move(*it));
        scenes_.erase(it);
        if (active_ == s) active_ = nullptr;
    }
}

void Engine::unloadAllButKept() {
    std::vector<Scene*> going;
    for (auto& s : scenes_)
        if (s.get() != kept_) going.push_back(s.get());
    unloadScenes(going);
}

Scene& Engine::createScene(std::string name) {
    unloadAllButKept();
    scenes_.push_back(std::make_unique<Scene>(*this, std::move(name), -1));
    active_ = scenes_.back().get();
    return *active_;
}

void Engine::unloadScene(Scene& scene) {
    if (!scene.live_ && scene.roots_.empty()) return;
    // Not live first: an object that a hook below makes in this scene never starts.
    scene.live_ = false;
    std::vector<SceneObject*> roots;  // stay readable until the end of the frame
    for (auto& r : scene.roots_) roots.push_back(r.get());
    // Each root reads as gone once its hooks have run, as destroyNow leaves it; the
    // roots leave the scene's list together afterwards (one at a time, each would
    // shift the rest of the list: n squared for n roots).
    for (SceneObject* r : roots)
        if (destroyTree(*r)) r->markDead();
    for (auto& r : scene.roots_)
        if (r && r->destroyed_ && !r->handle()) deadObjects_.push_back(std::move(r));
    std::erase(scene.roots_, nullptr);
    // The empty scene a new engine starts with goes without a word.
    const bool untouched = scene.buildIndex_ == -1 && roots.empty();
    if (&scene != kept_ && scene.buildIndex_ != -2 && !untouched)
        trace({{"kind", "scene"}, {"op", "unload"},
               {"index", scene.buildIndex_ >= 0 ? Json(scene.buildIndex_) : Json()}, {"name", scene.name_}});
    scene.buildIndex_ = -2;  // traced once
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->sceneUnloaded(scene);
}

Scene* Engine::activateScene(std::unique_ptr<Scene> scene, const SceneFile&) {
    unloadAllButKept();  // everything but the survivors goes
    Scene* raw = scene.get();
    scenes_.push_back(std::move(scene));
    active_ = raw;
    raw->live_ = true;
    trace({{"kind", "scene"}, {"op", "active"},
           {"index", raw->buildIndex_ >= 0 ? Json(raw->buildIndex_) : Json()}, {"name", raw->name_}});
    std::vector<SceneObject*> roots;
    for (auto& r : raw->roots_) roots.push_back(r.get());
    SceneObject::RefreshActivity(roots);
    return raw;
}

// The parsed scene file, or nullptr with the error in the log.
std::unique_ptr<SceneFile> Engine::parseScene(const std::string& file) {
    std::string error;
    auto parsed = ParseSceneFile(assetsDir_ / file, file, error);
    if (parsed && parsed->isTemplate) {
        error = file + ": expected a scene {\"objects\": [...]}, found a template {\"object\": ...}";
        parsed.reset();
    }
    if (!parsed) log_.error(error);
    return parsed;
}

Scene* Engine::loadSceneNow(int index) {
    const std::string file = sceneFileFor(index);
    if (file.empty()) {
        log_.errorf("scene {} is not in the build list ({} scenes)", index, buildList_.size());
        return nullptr;
    }
    auto parsed = parseScene(file);
    if (!parsed) return nullptr;
    auto scene = std::make_unique<Scene>(*this, SceneNameOf(file), index);
    scene->live_ = false;
    trace({{"kind", "scene"}, {"op", "load"}, {"index", index}, {"name", scene->name_}});
    ObjectBuilder builder(*this, *scene, *parsed);
    if (!builder.build(SIZE_MAX) || !builder.finish()) {
        log_.error(builder.error());
        return nullptr;
    }
    scene->roots_ = builder.takeRoots();
    return activateScene(std::move(scene), *parsed);
}

Scene* Engine::loadSceneNow(std::string_view name) {
    const int index = buildIndexOf(name);
    if (index < 0) {
        log_.errorf("no scene named \"{}\" in the build list", name);
        return nullptr;
    }
    return loadSceneNow(index);
}

void Engine::loadScene(int index) { pendingLoad_ = index; }

void Engine::loadScene(std::string_view name) { pendingLoad_ = std::string(name); }

std::shared_ptr<SceneOperation> Engine::loadSceneAsync(int index) {
    auto op = std::make_shared<SceneOperation>();
    op->kind_ = SceneOperation::Kind::Load;
    op->index_ = index;
    op->file_ = sceneFileFor(index);
    if (op->file_.empty()) {
        log_.errorf("scene {} is not in the build list ({} scenes)", index, buildList_.size());
        op->failed_ = op->done_ = true;
        return op;
    }
    op->name_ = SceneNameOf(op->file_);
    op->starter_ = active_;
    if (active_) op->starterName_ = active_->name_;
    operations_.push_back(op);
    return op;
}

std::shared_ptr<SceneOperation> Engine::loadSceneAsync(std::string_view name) {
    const int index = buildIndexOf(name);
    if (index < 0) {
        log_.errorf("no scene named \"{}\" in the build list", name);
        auto op = std::make_shared<SceneOperation>();
        op->failed_ = op->done_ = true;
        return op;
    }
    return loadSceneAsync(index);
}

std::shared_ptr<SceneOperation> Engine::unloadSceneAsync(std::string_view name) {
    auto op = std::make_shared<SceneOperation>();
    op->kind_ = SceneOperation::Kind::Unload;
    op->name_ = std::string(name);
    const bool loaded = std::any_of(scenes_.begin(), scenes_.end(),
                                    [&](auto& s) { return s.get() != kept_ && s->name_ == name; });
    if (!loaded) {
        log_.errorf("unload: no loaded scene named \"{}\"", name);
        op->failed_ = op->done_ = true;
        return op;
    }
    operations_.push_back(op);
    return op;
}

void Engine::advance(SceneOperation& op) {
    if (op.kind_ == SceneOperation::Kind::Unload) {
        auto it = std::find_if(scenes_.begin(), scenes_.end(),
                               [&](auto& s) { return s.get() != kept_ && s->name_ == op.name_; });
        if (it != scenes_.end()) unloadScenes({it->get()});
        if (!active_) active_ = scenes_.size() > 1 ? scenes_.back().get() : &createScene("Untitled");
        op.progress_ = 1;
        op.done_ = true;
        return;
    }
    if (!op.parsed_) {
        op.parsed_ = parseScene(op.file_);
        if (!op.parsed_) {
            op.failed_ = op.done_ = true;
            return;
        }
        op.staging_ = std::make_unique<Scene>(*this, op.name_, op.index_);
        op.staging_->live_ = false;
        op.builder_ = std::make_unique<ObjectBuilder>(*this, *op.staging_, *op.parsed_);
        trace({{"kind", "scene"}, {"op", "load"}, {"index", op.index_}, {"name", op.name_}});
    }
    ObjectBuilder& b = *op.builder_;
    if (b.built() < b.total()) {
        if (!b.build(std::max<size_t>(1, asyncObjectsPerFrame))) {
            log_.error(b.error());
            op.failed_ = op.done_ = true;
            return;
        }
        op.progress_ = b.total() ? 0.9f * static_cast<float>(b.built()) / static_cast<float>(b.total()) : 0.9f;
        if (b.built() < b.total()) return;
        if (!b.finish()) {
            log_.error(b.error());
            op.failed_ = op.done_ = true;
            return;
        }
        op.progress_ = 0.9f;
        return;  // a frame at 0.9 before activation, as the loading screens show it
    }
    if (!op.allowActivation) {
        if (op.starterGone_) cancelHeldLoad(op);
        return;
    }
    op.staging_->roots_ = b.takeRoots();
    op.builder_.reset();
    activateScene(std::move(op.staging_), *op.parsed_);
    op.progress_ = 1;
    op.done_ = true;
}

void Engine::cancelHeldLoad(SceneOperation& op) {
    log_.warningf("the load of scene \"{}\" is cancelled: the scene \"{}\" that started it was unloaded while its "
                  "activation was held",
                  op.name_, op.starterName_);
    // The builder refers to the staged scene and the parsed file: it goes first.
    op.builder_.reset();
    op.staging_.reset();
    op.parsed_.reset();
    op.failed_ = op.done_ = true;
}

void Engine::phaseScenes() {
    auto due = std::exchange(pendingLoad_, std::monostate{});
    if (const int* index = std::get_if<int>(&due)) loadSceneNow(*index);
    if (const std::string* name = std::get_if<std::string>(&due)) loadSceneNow(std::string_view(*name));
    auto ops = operations_;
    for (auto& op : ops) advance(*op);
    std::erase_if(operations_, [](auto& op) { return op->done_; });
}

void Engine::keepAcrossLoads(SceneObject& root) {
    if (root.parent_) {
        log_.errorf("{}: only a root object can be kept across scene loads", root.path());
        return;
    }
    if (root.scene_ == kept_) return;
    auto& from = root.scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == &root; });
    if (it == from.end()) return;
    std::unique_ptr<SceneObject> self = std::move(*it);
    from.erase(it);
    kept_->roots_.push_back(std::move(self));
    root.setSceneRecursive(*kept_);
}

// ---- Look-ups ----

SceneObject* Engine::findActive(std::string_view ending) const {
    for (Scene* s : loadedScenes())
        if (SceneObject* o = s->findActive(ending)) return o;
    return nullptr;
}

SceneObject* Engine::findAny(std::string_view ending) const {
    for (Scene* s : loadedScenes())
        if (SceneObject* o = s->findAny(ending)) return o;
    return nullptr;
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
    for (Scene* s : loadedScenes())
        if (SceneObject* o = s->findWithTag(tag)) return o;
    return nullptr;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (Scene* s : loadedScenes()) {
        auto part = s->findAllWithTag(tag);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

SceneObject* Engine::instantiate(const SceneFile& file, SceneObject* parent) {
    Scene& target = parent ? parent->scene() : *active_;
    ObjectBuilder builder(*this, target, file);
    if (!builder.build(SIZE_MAX) || !builder.finish()) {
        log_.error(builder.error());
        return nullptr;
    }
    auto roots = builder.takeRoots();
    if (roots.empty()) return nullptr;
    std::unique_ptr<SceneObject> root = std::move(roots.front());
    SceneObject* raw = root.get();
    raw->parent_ = parent;
    (parent ? parent->children_ : target.roots_).push_back(std::move(root));
    raw->refreshActivity();
    return raw;
}

}  // namespace engine
