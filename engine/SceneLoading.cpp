// Scenes of the engine: the build list, loading now, at the end of the frame or over
// several frames, unloading, and the scene that survives loads.
#include "engine/core/Engine.h"

#include "engine/scene/SceneFile.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace engine {

SceneOperation::SceneOperation() = default;
SceneOperation::~SceneOperation() = default;

void Engine::setBuildList(std::vector<std::string> files) { buildList_ = std::move(files); }

// Drops the folders and the last extension: "scenes/Garage.json" gives "Garage".
static std::string SceneNameOf(const std::string& file) { return std::filesystem::path(file).stem().string(); }

// When two files in different folders share a name, the first in the build list is found. The
// match is case-sensitive.
int Engine::buildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (SceneNameOf(buildList_[i]) == name) return static_cast<int>(i);
    return -1;
}

// An empty string stands for an index outside the build list; the loaders test for it.
std::string Engine::sceneFileFor(int index) const {
    if (index < 0 || index >= static_cast<int>(buildList_.size())) return {};
    return buildList_[index];
}

// Unloads the given scenes; like objects, their memory goes at the end of the frame.
// Hooks run during the unload may load or create scenes: the list is walked as it
// was, and only these scenes leave it.
void Engine::unloadScenes(const std::vector<Scene*>& scenes) {
    for (Scene* s : scenes) unloadScene(*s);
    // The starter's memory goes at the end of the frame, so the pointer is dropped here; the flag
    // remains for advance(), which cancels a held load by it.
    for (auto& op : operations_)
        if (op->starter_ && std::find(scenes.begin(), scenes.end(), op->starter_) != scenes.end()) {
            op->starter_ = nullptr;
            op->starterGone_ = true;
        }
    for (Scene* s : scenes) {
        // Looked up afresh for each scene, since the hooks may have changed scenes_; one that a
        // nested unload already took out is skipped.
        auto it = std::find_if(scenes_.begin(), scenes_.end(), [s](auto& p) { return p.get() == s; });
        if (it == scenes_.end()) continue;
        deadScenes_.push_back(std::move(*it));
        scenes_.erase(it);
        if (active_ == s) active_ = nullptr;
    }
}

void Engine::unloadAllButKept() {
    // Collected first, because unloadScenes() erases from the list walked here.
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
    // A second unload has work only if a hook has since left new roots in the scene.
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
    // Moving a root out leaves a null in its place, which the erase below drops. Roots that hooks
    // added meanwhile are not destroyed and stay in the list.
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

// Takes a fully built scene, removes the current ones and only then makes the new one active, so
// the two are never live together.
Scene* Engine::activateScene(std::unique_ptr<Scene> scene, const SceneFile&) {
    unloadAllButKept();  // everything but the survivors goes
    Scene* raw = scene.get();
    scenes_.push_back(std::move(scene));
    active_ = raw;
    // A staged scene is built not live, which keeps its objects from starting; it has to be live
    // before the refresh below.
    raw->live_ = true;
    trace({{"kind", "scene"}, {"op", "active"},
           {"index", raw->buildIndex_ >= 0 ? Json(raw->buildIndex_) : Json()}, {"name", raw->name_}});
    // Copied first, so that the walk does not depend on a roots_ list that may change under it.
    std::vector<SceneObject*> roots;
    for (auto& r : raw->roots_) roots.push_back(r.get());
    SceneObject::RefreshActivity(roots);
    return raw;
}

// The parsed scene file, or nullptr with the error in the log.
std::unique_ptr<SceneFile> Engine::parseScene(const std::string& file) {
    std::string error;
    auto parsed = ParseSceneFile(assetsDir_ / file, file, error);
    // A template can parse without error, so it is turned away here and takes the same path to the
    // log as a file that fails.
    if (parsed && parsed->isTemplate) {
        error = file + ": expected a scene {\"objects\": [...]}, found a template {\"object\": ...}";
        parsed.reset();
    }
    if (!parsed) log_.error(error);
    return parsed;
}

// The file is parsed and every object built before activateScene() unloads anything, so a failure
// at any step returns nullptr and leaves the current scene running.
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
    // SIZE_MAX asks for all objects in one call, where advance() asks for a batch a frame.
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

// Only notes the request; phaseScenes() carries it out at the end of the frame. Index and name
// share one slot, so the last call in a frame wins.
void Engine::loadScene(int index) { pendingLoad_ = index; }

// Kept as a string of its own, since the caller's text may be gone by the end of the frame. An
// unknown name is reported only then.
void Engine::loadScene(std::string_view name) { pendingLoad_ = std::string(name); }

// Never returns nullptr: a bad index gives an operation that is already failed and done and is not
// queued. The file is settled here, so a later setBuildList() does not change what is loaded.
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
    // The name is copied because cancelHeldLoad() reports it after the starter scene has gone.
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
    // Checked now so that a wrong name fails at once; advance() searches again, as the scene may
    // go in between.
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

// Takes an operation one step further each frame. A load parses and builds its first batch in the
// first step, builds on in the next ones, and activates no sooner than the step after the last
// batch. With 250 objects and 100 a frame, progress reads 0.36, 0.72 and 0.9, and the fourth step
// activates the scene.
void Engine::advance(SceneOperation& op) {
    if (op.kind_ == SceneOperation::Kind::Unload) {
        auto it = std::find_if(scenes_.begin(), scenes_.end(),
                               [&](auto& s) { return s.get() != kept_ && s->name_ == op.name_; });
        if (it != scenes_.end()) unloadScenes({it->get()});
        // The constructor puts the kept scene first in the list, so with more than one entry the
        // last is an ordinary scene that can become active.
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
        // At least one object a frame, so that a setting of 0 cannot stall the load.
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
    // A held load comes back here every frame and stays at 0.9 until activation is allowed or its
    // starter scene is unloaded.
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
    // The slot is emptied before the load runs, so a loadScene() called from a hook during it is
    // kept for the next frame.
    auto due = std::exchange(pendingLoad_, std::monostate{});
    if (const int* index = std::get_if<int>(&due)) loadSceneNow(*index);
    if (const std::string* name = std::get_if<std::string>(&due)) loadSceneNow(std::string_view(*name));
    // Walked as a copy, since hooks run by a step may queue operations of their own; those get
    // their first step next frame.
    auto ops = operations_;
    for (auto& op : ops) advance(*op);
    std::erase_if(operations_, [](auto& op) { return op->done_; });
}

// Moves ownership from the scene's list to the kept scene's. The object itself stays where it is
// in memory, so pointers to it remain good.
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

}  // namespace engine
