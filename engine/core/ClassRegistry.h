#pragma once
// The registry of component classes: for each class its name, how to make one, the
// fields a scene file may set and the methods that scene-bound events and delayed
// calls may name. A name that is not registered is an error, never a call.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

namespace engine {

class Component;
class SceneObject;
class LoadContext;

using Json = nlohmann::json;

enum class ArgKind { None, Int, Float, Text, Object };
const char* ArgKindName(ArgKind kind);

// The one argument of a scene-bound event or a call by name.
using Arg = std::variant<std::monostate, int, float, std::string, Handle<SceneObject>>;

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Arg&)> call;
};

struct FieldInfo {
    std::string name;
    // Reads the field from JSON; returns an error text (what was expected) or empty.
    std::function<std::string(Component&, const Json&, LoadContext&)> read;
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const MethodInfo* method(std::string_view n) const;
    const FieldInfo* field(std::string_view n) const;
};

// A value written in a scene file that is read by name later: a template path
// ("UI/StartUI") or an asset name (a sprite, a sound).
struct AssetRef {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const AssetRef&) const = default;
};

// A scene-bound event: on firing, the method of the first component of `cls` on
// `target` is called with `arg`.
struct BoundCall {
    Handle<SceneObject> target;
    const ClassInfo* cls = nullptr;
    const MethodInfo* method = nullptr;
    Arg arg;
};

// Listeners added in code plus calls bound in the scene file.
template <class... A>
class Event {
public:
    using Listener = std::function<void(A...)>;
    void add(Listener l) { listeners_.push_back(std::move(l)); }
    void clear() { listeners_.clear(); }
    size_t size() const { return listeners_.size() + bound.size(); }
    bool empty() const { return size() == 0; }
    void fire(A... args) const;

    std::vector<BoundCall> bound;

private:
    std::vector<Listener> listeners_;
};

void InvokeBound(const BoundCall& call);

template <class... A>
void Event<A...>::fire(A... args) const {
    // Listeners may add listeners; walk copies.
    auto listeners = listeners_;
    auto calls = bound;
    for (auto& l : listeners) l(args...);
    for (auto& c : calls) InvokeBound(c);
}

// ---- Field readers -------------------------------------------------------------
// A reader returns empty on success, else what was expected ("an integer"); an error
// at a place inside the value starts with that place instead: "[2]: expected an
// integer", "\"arg\": expected a text for Say".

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
std::string ReadBoundCalls(const Json& j, std::vector<BoundCall>& out, LoadContext&);
// A reference to a component: the path of its object; the first component of that
// class on it is taken once all objects exist.
std::string ReadComponentRef(const Json& j, std::function<bool(SceneObject*)> assign, std::type_index type,
                             LoadContext&);

template <class T>
    requires std::is_base_of_v<Component, T>
std::string ReadValue(const Json& j, Handle<T>& out, LoadContext& ctx);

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

template <class T>
std::string ReadValue(const Json& j, std::vector<T>& out, LoadContext& ctx) {
    if (!j.is_array()) return "a list";
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        ItemPlace place(ctx, i);
        std::string err = ReadValue(j[i], out[i], ctx);
        if (!err.empty()) return ItemError(i, err);
    }
    return {};
}

template <class... A>
std::string ReadValue(const Json& j, Event<A...>& out, LoadContext& ctx) {
    return ReadBoundCalls(j, out.bound, ctx);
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

// Values whose reader hands an object reference on to be resolved after the whole
// file is read: they must be read into their final place.
template <class V>
struct ResolvedLater : std::false_type {};
template <class T>
struct ResolvedLater<Handle<T>> : std::true_type {};
template <class... A>
struct ResolvedLater<Event<A...>> : std::true_type {};
template <class T>
struct ResolvedLater<std::vector<T>> : ResolvedLater<T> {};

// ---- Registration --------------------------------------------------------------

class ClassRegistry;

// Starts a routine on `c` (see Component::startRoutine).
void StartNamedRoutine(Component& c, Routine routine);

// Calls `f`; a method that returns a routine ("GetRequest") is started on the
// component when called by name, as a delayed call or from a scene-bound event, so
// that it runs instead of being dropped. Other results are dropped.
template <class R, class F>
void CallByName(Component& c, F&& f) {
    if constexpr (std::is_same_v<R, Routine>)
        StartNamedRoutine(c, f());
    else
        f();
}

template <class T>
class ClassBuilder {
public:
    ClassBuilder(ClassInfo& info) : info_(info) {}

    // A settable field. The member may belong to a base class of T.
    template <class C, class M>
    ClassBuilder& field(std::string name, M C::*member) {
        info_.fields.push_back({std::move(name), [member](Component& c, const Json& j, LoadContext& ctx) {
                                    return ReadValue(j, static_cast<C&>(static_cast<T&>(c)).*member, ctx);
                                }});
        return *this;
    }

    // A settable field behind a getter and a setter, so that the value stays private
    // and is checked where it is set: the value read starts as the getter's and goes
    // to the setter only when it reads. Only for values read at once; a reference to
    // an object or an event is resolved after the whole file is read, so it needs a
    // member.
    template <class C, class G, class S>
    ClassBuilder& field(std::string name, G (C::*get)() const, void (C::*set)(S)) {
        using V = std::remove_cvref_t<G>;
        static_assert(std::is_same_v<V, std::remove_cvref_t<S>>, "getter and setter of one type");
        static_assert(!ResolvedLater<V>::value, "a reference resolved later needs a member field");
        info_.fields.push_back({std::move(name), [get, set](Component& c, const Json& j, LoadContext& ctx) {
                                    C& target = self<C>(c);
                                    V value = (target.*get)();
                                    std::string error = ReadValue(j, value, ctx);
                                    if (error.empty()) (target.*set)(std::move(value));
                                    return error;
                                }});
        return *this;
    }

    // A method that scene-bound events and calls by name may name. It may take no
    // argument, an int, a float, a text or a scene object, and return anything.
    template <class C, class R>
    ClassBuilder& method(std::string name, R (C::*fn)()) {
        return add(std::move(name), ArgKind::None,
                   [fn](Component& c, const Arg&) { CallByName<R>(c, [&] { return (self<C>(c).*fn)(); }); });
    }
    template <class C, class R>
    ClassBuilder& method(std::string name, R (C::*fn)(int)) {
        return add(std::move(name), ArgKind::Int, [fn](Component& c, const Arg& a) {
            CallByName<R>(c, [&] { return (self<C>(c).*fn)(std::get<int>(a)); });
        });
    }
    template <class C, class R>
    ClassBuilder& method(std::string name, R (C::*fn)(float)) {
        return add(std::move(name), ArgKind::Float, [fn](Component& c, const Arg& a) {
            CallByName<R>(c, [&] { return (self<C>(c).*fn)(std::get<float>(a)); });
        });
    }
    template <class C, class R>
    ClassBuilder& method(std::string name, R (C::*fn)(const std::string&)) {
        return add(std::move(name), ArgKind::Text, [fn](Component& c, const Arg& a) {
            CallByName<R>(c, [&] { return (self<C>(c).*fn)(std::get<std::string>(a)); });
        });
    }
    template <class C, class R>
    ClassBuilder& method(std::string name, R (C::*fn)(std::string)) {
        return add(std::move(name), ArgKind::Text, [fn](Component& c, const Arg& a) {
            CallByName<R>(c, [&] { return (self<C>(c).*fn)(std::get<std::string>(a)); });
        });
    }
    template <class C, class R>
    ClassBuilder& method(std::string name, R (C::*fn)(SceneObject*)) {
        return add(std::move(name), ArgKind::Object, [fn](Component& c, const Arg& a) {
            CallByName<R>(c, [&] { return (self<C>(c).*fn)(std::get<Handle<SceneObject>>(a).get()); });
        });
    }

private:
    template <class C>
    static C& self(Component& c) {
        return static_cast<C&>(static_cast<T&>(c));
    }
    ClassBuilder& add(std::string name, ArgKind kind, std::function<void(Component&, const Arg&)> call) {
        info_.methods.push_back({std::move(name), kind, std::move(call)});
        return *this;
    }
    ClassInfo& info_;
};

class ClassRegistry {
public:
    // Registers T under `name`. A class that describes itself, with
    //     static void Describe(engine::ClassBuilder<T>& c);
    // written in its own .cpp beside its methods, has its fields and methods added
    // here, so a folder's list of classes is one line per class.
    template <class T>
    ClassBuilder<T> add(std::string name) {
        ClassInfo& info = insert(std::move(name), typeid(T));
        info.make = [] { return std::unique_ptr<Component>(new T()); };
        ClassBuilder<T> builder(info);
        if constexpr (requires { T::Describe(builder); }) T::Describe(builder);
        return builder;
    }
    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;

private:
    ClassInfo& insert(std::string name, std::type_index type);
    std::vector<std::unique_ptr<ClassInfo>> classes_;
};

}  // namespace engine
