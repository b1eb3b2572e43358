#pragma once
// The one argument of a method called by name: from a scene-bound event, a delayed
// call, a native message or a scenario step. Each kind is one ArgType entry below, and
// ArgTypes lists them: adding a kind is adding one entry and listing it; the registry,
// the scene files and the scenarios take it from there.
#include "engine/core/Handle.h"
#include "engine/json/JsonFwd.h"

#include <cstddef>
#include <functional>
#include <string>
#include <tuple>
#include <variant>

namespace engine {

class SceneObject;

// For a parameter type P of a registered method: Held is how a call keeps the
// argument, name how messages name the kind, read takes it from a JSON value
// (false if the value is not of the kind), pass hands the held value to the method.
template <class P>
struct ArgType;

// A JSON text naming an object, to be turned into the held argument: resolved at
// once or later; false if it cannot be.
using ObjectArgReader = std::function<bool(const std::string& path, Handle<SceneObject>& out)>;

template <>
struct ArgType<void> {
    using Held = std::monostate;
    static constexpr const char* name = "no argument";
    static bool read(const Json& j, Held&, const ObjectArgReader&);
};
template <>
struct ArgType<int> {
    using Held = int;
    static constexpr const char* name = "an integer";
    static bool read(const Json& j, Held& out, const ObjectArgReader&);
    static int pass(const Held& v) { return v; }
};
template <>
struct ArgType<float> {
    using Held = float;
    static constexpr const char* name = "a number";
    static bool read(const Json& j, Held& out, const ObjectArgReader&);
    static float pass(const Held& v) { return v; }
};
template <>
struct ArgType<std::string> {
    using Held = std::string;
    static constexpr const char* name = "a text";
    static bool read(const Json& j, Held& out, const ObjectArgReader&);
    static const std::string& pass(const Held& v) { return v; }
};
template <>
struct ArgType<SceneObject*> {
    using Held = Handle<SceneObject>;
    static constexpr const char* name = "an object path";
    static bool read(const Json& j, Held& out, const ObjectArgReader& objects);
    static SceneObject* pass(const Held& v) { return v.get(); }
};

using ArgTypes = std::tuple<ArgType<void>, ArgType<int>, ArgType<float>, ArgType<std::string>, ArgType<SceneObject*>>;

namespace detail {
template <class Tuple>
struct ArgVariant;
template <class... T>
struct ArgVariant<std::tuple<T...>> {
    using type = std::variant<typename T::Held...>;
};
template <class T, class Tuple>
struct ArgIndex;
template <class T, class... Rest>
struct ArgIndex<T, std::tuple<T, Rest...>> : std::integral_constant<size_t, 0> {};
template <class T, class U, class... Rest>
struct ArgIndex<T, std::tuple<U, Rest...>> : std::integral_constant<size_t, 1 + ArgIndex<T, std::tuple<Rest...>>::value> {};
}  // namespace detail

// The argument as a call keeps it; its index is its kind.
using Arg = detail::ArgVariant<ArgTypes>::type;

// A kind of argument: the place of its entry in ArgTypes.
enum class ArgKind : size_t {};

// The kind of a method parameter of type P (void: none).
template <class P>
inline constexpr ArgKind ArgKindOf = ArgKind{detail::ArgIndex<ArgType<P>, ArgTypes>::value};

inline ArgKind KindOf(const Arg& a) { return ArgKind{a.index()}; }

// "an integer", "no argument", ...
const char* ArgKindName(ArgKind kind);

// Reads an argument of `kind` from `j` (null for no argument); false if it is not of
// that kind or its object cannot be found.
bool ReadArg(ArgKind kind, const Json& j, Arg& out, const ObjectArgReader& objects);

}  // namespace engine
