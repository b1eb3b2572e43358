#pragma once
// A scene object: a name, a tag, an active flag, a transform, ordered children and
// components. Objects are owned by their parent (roots by their scene); everything
// else refers to them through handles.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Engine;
class Scene;

class SceneObject {
public:
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Engine& engine() const { return *engine_; }
    Scene& scene() const { return *scene_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    // The physics layer, 0 to 31: queries and collision filters select objects by it.
    // Values outside that range read as 0.
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer >= 0 && layer < 32 ? layer : 0; }
    // "Canvas/pag_Protocol/btn_ok": names from the scene root down to this object.
    std::string path() const;

    // The object's own flag, and its effective activity through its parents.
    bool activeSelf() const { return activeSelf_; }
    bool activeInTree() const { return activeInTree_; }
    void setActive(bool on);

    // ---- Hierarchy ----
    SceneObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    SceneObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    SceneObject* childNamed(std::string_view name) const;
    // The descendant at a relative path ("Background/Panel/StartGame"), active or not.
    SceneObject* findPath(std::string_view relativePath) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void moveToLast();
    // Re-parents the object (nullptr: a root of the parent's scene, or of this scene).
    // keepWorldPose keeps the world position, rotation and scale; otherwise the local
    // values are kept.
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    bool isDescendantOf(const SceneObject* other) const;

    // ---- Transform ----
    Vec3 localPosition() const { return localPos_; }
    Quat localRotation() const { return localRot_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEuler() const { return EulerFromQuat(localRot_); }
    void setLocalPosition(Vec3 p) {
        localPos_ = p;
        moved();
    }
    void setLocalRotation(Quat q) {
        localRot_ = glm::normalize(q);
        moved();
    }
    void setLocalEuler(Vec3 degrees) {
        localRot_ = QuatFromEuler(degrees);
        moved();
    }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        moved();
    }
    // Both at once, as an animator sets a bone each frame: an object given what it
    // already has stays as it is, and so do the world transforms worked out below it.
    void setLocalPose(Vec3 p, Quat q) {
        if (q != localRot_) q = glm::normalize(q);
        if (p == localPos_ && q == localRot_) return;
        localPos_ = p;
        localRot_ = q;
        moved();
    }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 euler() const { return EulerFromQuat(rotation()); }
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEuler(Vec3 degrees) { setRotation(QuatFromEuler(degrees)); }
    glm::mat4 localMatrix() const;
    glm::mat4 worldMatrix() const { return world().matrix; }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    // Grows each time this object's world pose may have changed (its own transform
    // set, a parent's, a new parent) or it went to another scene, so that a reader
    // keeping a copy of the pose (the physics world, for each body) looks again only
    // at objects that moved. The count is exact for a reader that works the pose out
    // with rotation() or worldMatrix() before taking the count; a root's always is.
    uint32_t placeChanges() const { return placeChanges_; }
    void rotate(Vec3 eulerDegrees);  // about the local axes
    void rotateAround(Vec3 point, Vec3 axis, float degrees);  // in world space
    void lookAt(Vec3 target, Vec3 worldUp = Vec3(0, 1, 0));

    // ---- Components ----
    // Adds a component; its creation step (and enabled step) runs inside this call
    // when the object is active.
    template <class T>
    T* add();
    Component* add(const ClassInfo& info);
    // The first component of class T (or derived), enabled or not; nullptr if none.
    template <class T>
    T* get() const;
    template <class T>
    std::vector<T*> getAll() const;
    // The first component of class T on this object or its descendants (depth first);
    // includeInactive also searches inactive objects.
    template <class T>
    T* getInChildren(bool includeInactive = false) const;
    template <class T>
    T* getInParents() const;
    Component* getByClass(const ClassInfo& info) const;
    size_t componentCount() const { return components_.size(); }
    Component* component(size_t i) const { return i < components_.size() ? components_[i].get() : nullptr; }

    // Destroys the object (with its children) or one component at the end of the frame.
    void destroy();
    static void destroyComponent(Component* c);
    bool destroyPending() const { return destroyQueued_ || destroyed_; }

    Handle<SceneObject> handle() { return Handle<SceneObject>(this, life_); }
    const std::shared_ptr<Liveness>& liveness() const { return life_; }

private:
    friend class Engine;
    friend class Scene;
    friend class ObjectBuilder;
    SceneObject(Engine& engine, Scene& scene, std::string name);
    Component* attach(std::unique_ptr<Component> c, const ClassInfo* info);
    void refreshActivity();
    bool updateFlags(std::vector<SceneObject*>& changed);
    static void RefreshActivity(const std::vector<SceneObject*>& roots);
    void setSceneRecursive(Scene& scene);
    // The world transform is worked out when first asked for and kept until this
    // object's local transform, or that of a parent, changes (or its parent does).
    // A stale object's descendants are all stale too, so marking stops at the first
    // object that already is.
    struct World {
        glm::mat4 matrix{1};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1};
    };
    const World& world() const;
    void moved() {
        if (!worldStale_) markWorldStale();
        else ++placeChanges_;
    }
    void markWorldStale();
    // Handles to this tree and its components read as empty from here on.
    void markDead();

    Engine* engine_;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<Liveness> life_;
    Vec3 localPos_{0};
    Quat localRot_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable World world_;
    mutable bool worldStale_ = true;
    uint32_t placeChanges_ = 1;  // see placeChanges()
    bool activeSelf_ = true;
    bool activeInTree_ = false;  // set once the object is placed in a live scene
    bool destroyQueued_ = false;
    bool destroyed_ = false;
};

const ClassInfo* FindClassInfo(Engine& engine, std::type_index type);

template <class T>
T* SceneObject::add() {
    return static_cast<T*>(attach(std::unique_ptr<Component>(new T()), FindClassInfo(*engine_, typeid(T))));
}

template <class T>
T* SceneObject::get() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getAll() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::getInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInTree_) return nullptr;
    if (T* t = get<T>()) return t;
    for (auto& ch : children_)
        if (T* t = ch->getInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* SceneObject::getInParents() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->get<T>()) return t;
    return nullptr;
}

}  // namespace engine
