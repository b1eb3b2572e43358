/*
 * Stores the component classes and finds them by name or type, and their methods and fields by
 * name. Searches are linear and return the first match, or null.
 */
#include "engine/core/ClassRegistry.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

const MethodInfo* ClassInfo::method(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

ClassInfo& ClassRegistry::insert(std::string name, std::type_index type) {
    for (auto& c : classes_)
        if (c->name == name) {
            // Registering a class twice replaces the first entry (tests re-register).
            c->type = type;
            // Describing the class again appends to these lists, so old entries must go first. The
            // ClassInfo keeps its address, but pointers to its old methods and fields become
            // invalid.
            c->fields.clear();
            c->methods.clear();
            return *c;
        }
    auto info = std::make_unique<ClassInfo>();
    info->name = std::move(name);
    info->type = type;
    // Each entry has its own allocation, so ClassInfo pointers survive growth of the vector.
    classes_.push_back(std::move(info));
    return *classes_.back();
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
    for (auto& c : classes_)
        if (c->name == name) return c.get();
    return nullptr;
}

const ClassInfo* ClassRegistry::find(std::type_index type) const {
    for (auto& c : classes_)
        if (c->type == type) return c.get();
    return nullptr;
}

}  // namespace engine
