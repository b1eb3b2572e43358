/*
 * Turns a JSON value into the stored argument of a kind known only at run time, and names kinds
 * for messages. A kind is an index into ArgTypes, so ReadArg and ArgKindName expand the tuple's
 * indices at compile time and pick the entry whose index matches. A new entry listed there needs
 * no change to this dispatch.
 */
#include "engine/core/Arg.h"

#include "engine/json/JsonValue.h"

#include <array>

namespace engine {

bool ArgType<void>::read(const Json& j, Held&, const ObjectArgReader&) { return j.is_null(); }

bool ArgType<int>::read(const Json& j, Held& out, const ObjectArgReader&) {
    const std::optional<int> v = JsonInteger<int>(j);
    if (v) out = *v;
    return v.has_value();
}

bool ArgType<float>::read(const Json& j, Held& out, const ObjectArgReader&) {
    if (!j.is_number()) return false;
    // An integer in the JSON is a number too, so 3 reads as 3.0f.
    out = j.get<float>();
    return true;
}

bool ArgType<std::string>::read(const Json& j, Held& out, const ObjectArgReader&) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}

bool ArgType<SceneObject*>::read(const Json& j, Held& out, const ObjectArgReader& objects) {
    // An empty reader refuses the value; calling it would throw std::bad_function_call.
    return j.is_string() && objects && objects(j.get<std::string>(), out);
}

namespace {

template <size_t... I>
const char* NameOf(size_t kind, std::index_sequence<I...>) {
    static constexpr std::array<const char*, sizeof...(I)> names{std::tuple_element_t<I, ArgTypes>::name...};
    return kind < names.size() ? names[kind] : "?";
}

template <size_t I>
bool ReadAs(const Json& j, Arg& out, const ObjectArgReader& objects) {
    using Type = std::tuple_element_t<I, ArgTypes>;
    // Reads into a local first, so `out` keeps its old value when the read fails.
    typename Type::Held held{};
    if (!Type::read(j, held, objects)) return false;
    out.emplace<I>(std::move(held));
    return true;
}

template <size_t... I>
bool ReadKind(size_t kind, const Json& j, Arg& out, const ObjectArgReader& objects, std::index_sequence<I...>) {
    // The fold stops at the matching index even if its read fails, so `read` carries the result.
    // Kind 2 skips 0 and 1, then tries float; a kind past the end stays false.
    bool read = false;
    (void)((kind == I ? (read = ReadAs<I>(j, out, objects), true) : false) || ...);
    return read;
}

constexpr auto kKinds = std::make_index_sequence<std::tuple_size_v<ArgTypes>>{};

}  // namespace

const char* ArgKindName(ArgKind kind) { return NameOf(static_cast<size_t>(kind), kKinds); }

bool ReadArg(ArgKind kind, const Json& j, Arg& out, const ObjectArgReader& objects) {
    return ReadKind(static_cast<size_t>(kind), j, out, objects, kKinds);
}

}  // namespace engine
