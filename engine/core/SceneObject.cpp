#include "engine/core/SceneObject.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

#include <glm/gtx/matrix_decompose.hpp>

#include <algorithm>
#include <cassert>

namespace engine {

SceneObject::SceneObject(Engine& engine, Scene& scene, std::string name)
    : engine_(&engine), scene_(&scene), name_(std::move(name)), life_(std::make_shared<Liveness>()) {}

SceneObject::~SceneObject() {
    // Cleared before anything is freed, so destructors of children and components that check this
    // object's liveness already see it as gone.
    life_->alive = false;
    // Children first, then this object's components.
    children_.clear();
    components_.clear();
}

const ClassInfo* FindClassInfo(Engine& engine, std::type_index type) { return engine.classes().find(type); }

std::string SceneObject::path() const {
    std::string p = name_;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

void SceneObject::setTag(std::string tag) {
    if (tag == tag_) return;
    engine_->tagTouched(tag_);
    tag_ = std::move(tag);
    engine_->tagTouched(tag_);
}

// ---- Activity ----

void SceneObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    refreshActivity();
}

// Recomputes the effective activity of this object and its subtree: first every
// flag, so that look-ups made from the hooks see the final state, then the enable
// or disable steps of the components of each changed object, parents first.
void SceneObject::refreshActivity() { RefreshActivity({this}); }

bool SceneObject::updateFlags(std::vector<SceneObject*>& changed) {
    const bool parentActive = parent_ ? parent_->activeInTree_ : scene_->live_;
    const bool now = activeSelf_ && parentActive && !destroyed_;
    if (now == activeInTree_) return false;
    activeInTree_ = now;
    // An object that comes into the scenes with a tag may be new to its look-ups.
    if (now) engine_->tagTouched(tag_);
    changed.push_back(this);
    for (auto& c : children_) c->updateFlags(changed);
    return true;
}

void SceneObject::RefreshActivity(const std::vector<SceneObject*>& roots) {
    std::vector<SceneObject*> changed;
    for (SceneObject* r : roots) r->updateFlags(changed);
    std::vector<Handle<SceneObject>> handles;
    handles.reserve(changed.size());
    // Hooks may destroy objects later in the list, so handles are kept and checked again instead
    // of raw pointers.
    for (SceneObject* o : changed) handles.push_back(o->handle());
    for (auto& h : handles) {
        SceneObject* o = h.get();
        if (!o) continue;
        const bool now = o->activeInTree_;
        // Hooks may add components or change activity again; walk by index and stop
        // once the object's state no longer matches (that change told the rest).
        for (size_t i = 0; i < o->components_.size() && h && o->activeInTree_ == now; ++i) {
            Component& c = *o->components_[i];
            if (now)
                o->engine_->componentActivated(c);
            else
                o->engine_->componentDeactivated(c);
        }
    }
}

// ---- Hierarchy ----

SceneObject* SceneObject::childNamed(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

SceneObject* SceneObject::findPath(std::string_view rel) const {
    const SceneObject* o = this;
    while (!rel.empty() && o) {
        const size_t slash = rel.find('/');
        const std::string_view part = rel.substr(0, slash);
        // Empty and "." parts stay on the current object, so "a//b" equals "a/b" and an empty path
        // returns this object. Each part takes the first child of that name, without trying later
        // namesakes.
        if (part != "." && !part.empty()) o = o->childNamed(part);
        rel = slash == std::string_view::npos ? std::string_view{} : rel.substr(slash + 1);
    }
    return const_cast<SceneObject*>(o);
}

int SceneObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void SceneObject::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    const int from = siblingIndex();
    if (from < 0) return;
    engine_->treeReordered();
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto self = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(self));
}

void SceneObject::moveToLast() { setSiblingIndex(INT32_MAX); }

bool SceneObject::isDescendantOf(const SceneObject* other) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == other) return true;
    return false;
}

void SceneObject::setSceneRecursive(Scene& scene) {
    engine_->treeReordered();
    scene_ = &scene;
    ++placeChanges_;
    for (auto& c : children_) c->setSceneRecursive(scene);
}

// Marks the whole subtree and its components dead without freeing anything, so the objects still
// exist but read as gone.
void SceneObject::markDead() {
    life_->alive = false;
    for (auto& c : components_) c->life_->alive = false;
    for (auto& c : children_) c->markDead();
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;  // already there: order and pose stay
    if (newParent == this || (newParent && newParent->isDescendantOf(this))) {
        engine_->log().errorf("{}: cannot be made a child of its own descendant", path());
        return;
    }
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();

    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    assert(it != from.end());
    std::unique_ptr<SceneObject> self = std::move(*it);
    from.erase(it);

    Scene& target = newParent ? *newParent->scene_ : *scene_;
    engine_->treeReordered();
    parent_ = newParent;
    (newParent ? newParent->children_ : target.roots_).push_back(std::move(self));
    setSceneRecursive(target);
    markWorldStale();

    if (keepWorldPose) {
        setPosition(worldPos);
        setRotation(worldRot);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        setLocalScale(Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0));
    }
    refreshActivity();
}

// ---- Transform ----

// Translation times rotation times scale, written out: the rotation's columns
// scaled, the position last (the same values without two matrix products).
glm::mat4 SceneObject::localMatrix() const {
    const glm::mat3 r = glm::mat3_cast(localRot_);
    return {Vec4(r[0] * localScale_.x, 0), Vec4(r[1] * localScale_.y, 0), Vec4(r[2] * localScale_.z, 0),
            Vec4(localPos_, 1)};
}

const SceneObject::World& SceneObject::world() const {
    if (worldStale_) {
        // The same products, in the same order, as walking up the parents each time.
        if (parent_) {
            const World& p = parent_->world();
            world_ = {p.matrix * localMatrix(), p.rotation * localRot_, p.scale * localScale_};
        } else {
            world_ = {localMatrix(), localRot_, localScale_};
        }
        worldStale_ = false;
    }
    return world_;
}

void SceneObject::markWorldStale() {
    worldStale_ = true;
    // A descendant left stale is skipped: it has counted a change since its pose was
    // last worked out, which is what placeChanges() promises.
    ++placeChanges_;
    for (auto& c : children_)
        if (!c->worldStale_) c->markWorldStale();
}

Vec3 SceneObject::position() const {
    return parent_ ? Vec3(parent_->worldMatrix() * glm::vec4(localPos_, 1)) : localPos_;
}

// A root's are its local ones: no matrix to work out.
Quat SceneObject::rotation() const { return parent_ ? world().rotation : localRot_; }

Vec3 SceneObject::lossyScale() const { return parent_ ? world().scale : localScale_; }

void SceneObject::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? Vec3(glm::inverse(parent_->worldMatrix()) * glm::vec4(p, 1)) : p);
}

void SceneObject::setRotation(Quat q) { setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q); }

void SceneObject::rotate(Vec3 eulerDegrees) { setLocalRotation(localRot_ * QuatFromEuler(eulerDegrees)); }

void SceneObject::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    const Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // The offset from the point is turned, then the orientation by the same amount. From (2, 0,
    // 0), 90 degrees about +Y through the origin leads to (0, 0, -2). The axis must not be zero,
    // as it is normalized.
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void SceneObject::lookAt(Vec3 target, Vec3 worldUp) {
    const Vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation is left alone.
    if (glm::length(dir) < 1e-6f) return;
    // glm's quatLookAt looks down -Z; our forward is +Z.
    setRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

// ---- Components ----

Component* SceneObject::add(const ClassInfo& info) { return attach(info.make(), &info); }

Component* SceneObject::attach(std::unique_ptr<Component> c, const ClassInfo* info) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->info_ = info;
    components_.push_back(std::move(c));
    // The back pointers are set and the component is stored before the engine is told, so its
    // hooks can reach the object. On an inactive object this step waits for the refresh that
    // activates it.
    if (activeInTree_) engine_->componentActivated(*raw);
    return raw;
}

Component* SceneObject::getByClass(const ClassInfo& info) const {
    // An exact registration wins over one that merely shares the C++ type. Components marked
    // destroyed may still be in the list and are passed over.
    for (auto& c : components_)
        if (c->info_ == &info && !c->destroyed_) return c.get();
    // A subclass registered under its own name still offers its base's methods.
    for (auto& c : components_)
        if (c->info_ && c->info_->type == info.type && !c->destroyed_) return c.get();
    return nullptr;
}

void SceneObject::destroy() { engine_->queueDestroy(*this); }

void SceneObject::destroyComponent(Component* c) {
    if (c && c->object_) c->object_->engine_->queueDestroy(*c);
}

}  // namespace engine
