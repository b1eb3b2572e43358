#pragma once
// Readers of the fields a scene file sets. A reader returns empty on success, else
// what was expected ("an integer"); an error at a place inside the value starts with
// that place instead: "[2]: expected an integer", "\"arg\": expected a text for Say".
// A reader of a reference to an object defers it to the load context, to be resolved
// once every object exists.
#include "engine/core/AssetRef.h"
#include "engine/core/BoundCall.h"
#include "engine/core/Handle.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/json/JsonFwd.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine {

// The error of item `index` of a list, from the item's own error.
std::string ItemError(size_t index, const std::string& error);
// The error of the member or field `name`, from its reader's error.
std::string MemberError(std::string_view name, const std::string& error);

std::string ReadValue(const Json& j, bool& out, LoadContext&);
std::string ReadValue(const Json& j, int& out, LoadContext&);
std::string ReadValue(const Json& j, float& out, LoadContext&);
std::string ReadValue(const Json& j, double& out, LoadContext&);
std::string ReadValue(const Json& j, std::string& out, LoadContext&);
std::string ReadValue(const Json& j, Vec2& out, LoadContext&);
std::string ReadValue(const Json& j, Vec3& out, LoadContext&);
std::string ReadValue(const Json& j, Vec4& out, LoadContext&);
std::string ReadValue(const Json& j, Color& out, LoadContext&);
std::string ReadValue(const Json& j, AssetRef& out, LoadContext&);
std::string ReadValue(const Json& j, Handle<SceneObject>& out, LoadContext&);
// A reference to a component: the path of its object; the first component of that
// class on it is taken once all objects exist.
std::string ReadComponentRef(const Json& j, std::function<bool(SceneObject*)> assign, std::type_index type,
                             LoadContext&);

template <class T>
    requires std::is_base_of_v<Component, T>
std::string ReadValue(const Json& j, Handle<T>& out, LoadContext& ctx) {
    return ReadComponentRef(
        j,
        [&out](SceneObject* o) {
            if (!o) {
                out.reset();
                return true;
            }
            T* c = o->get<T>();
            if (!c) return false;
            out = c->template handle<T>();
            return true;
        },
        typeid(T), ctx);
}

// The place of item `index` under the context's current place, for references
// resolved later; restores the place when it goes.
class ItemPlace {
public:
    ItemPlace(LoadContext& ctx, size_t index);
    ~ItemPlace();

private:
    LoadContext& ctx_;
    std::string saved_;
};

// Reads a list: `resize` is told the number of items, then `item` reads each, at its
// own place; the error of the first item that fails is the list's.
std::string ReadList(const Json& j, LoadContext& ctx, const std::function<void(size_t)>& resize,
                     const std::function<std::string(const Json&, size_t)>& item);

template <class T>
std::string ReadValue(const Json& j, std::vector<T>& out, LoadContext& ctx) {
    return ReadList(
        j, ctx,
        [&out](size_t n) {
            out.clear();
            out.resize(n);
        },
        [&out, &ctx](const Json& value, size_t i) { return ReadValue(value, out[i], ctx); });
}

// An integer that fits in 32 bits; returns what was expected, or empty.
std::string ReadInt(const Json& j, int& out);

// Enumerations are written as their integer value.
template <class E>
    requires std::is_enum_v<E>
std::string ReadValue(const Json& j, E& out, LoadContext&) {
    int v = 0;
    if (!ReadInt(j, v).empty()) return "an integer (enumeration value)";
    out = static_cast<E>(v);
    return {};
}

template <class T>
struct ResolvedLater<Handle<T>> : std::true_type {};
template <class T>
struct ResolvedLater<std::vector<T>> : ResolvedLater<T> {};

}  // namespace engine
