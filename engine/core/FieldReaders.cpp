/*
 * Fills typed fields from JSON and builds error text from the inside out: a leaf names what it
 * wanted, and each enclosing list or call puts its own place in front. Plain values are written at
 * once, while references queue a callback on the LoadContext that holds the address of the
 * destination. The destination must therefore stay where it is until the context resolves its
 * queue. A read that fails part-way may already have written some items or queued some callbacks.
 */
#include "engine/core/FieldReaders.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/json/Json.h"
#include "engine/json/JsonValue.h"

namespace engine {

std::string ReadValue(const Json& j, bool& out, LoadContext&) {
    if (!j.is_boolean()) return "true or false";
    out = j.get<bool>();
    return {};
}

// Two tests, so the error tells which rule was broken: 2.5 or a text is not an integer at all,
// while 3000000000 is one but does not fit. On failure out keeps its old value, as ReadValue for
// enumerations relies on a separate local anyway.
std::string ReadInt(const Json& j, int& out) {
    if (!j.is_number_integer()) return "an integer";
    const std::optional<int> v = JsonInteger<int>(j);
    if (!v) return "a 32-bit integer";
    out = *v;
    return {};
}

std::string ReadValue(const Json& j, int& out, LoadContext&) { return ReadInt(j, out); }

// Numbers beyond a float's range are refused rather than read as infinity.
std::string ReadValue(const Json& j, float& out, LoadContext&) {
    const std::optional<float> v = JsonFloat(j);
    if (!v) return "a number";
    out = *v;
    return {};
}

std::string ReadValue(const Json& j, double& out, LoadContext&) {
    const std::optional<double> v = JsonNumber(j);
    if (!v) return "a number";
    out = *v;
    return {};
}

std::string ReadValue(const Json& j, std::string& out, LoadContext&) {
    if (!j.is_string()) return "a text";
    out = j.get<std::string>();
    return {};
}

template <int N, class V>
static std::string ReadVector(const Json& j, V& out) {
    // The length must match exactly: for N = 3 both [1, 2] and [1, 2, 3, 4] are refused. Items are
    // stored as they pass, so [1, "x", 3] fails with out[0] already changed.
    if (!j.is_array() || j.size() != N) return "a list of " + std::to_string(N) + " numbers";
    for (int i = 0; i < N; ++i) {
        const std::optional<float> v = JsonFloat(j[i]);
        if (!v) return "a list of " + std::to_string(N) + " numbers";
        out[i] = *v;
    }
    return {};
}

std::string ReadValue(const Json& j, Vec2& out, LoadContext&) { return ReadVector<2>(j, out); }
std::string ReadValue(const Json& j, Vec3& out, LoadContext&) { return ReadVector<3>(j, out); }
std::string ReadValue(const Json& j, Vec4& out, LoadContext&) { return ReadVector<4>(j, out); }

// Three items get alpha 1, so [1, 0, 0] becomes {1, 0, 0, 1}; any other length goes to the
// four-item reader, which refuses all but four. Reading into a local first means a bad colour
// leaves out as it was.
std::string ReadValue(const Json& j, Color& out, LoadContext&) {
    Vec4 v;
    if (j.is_array() && j.size() == 3) {
        Vec3 v3;
        if (auto e = ReadVector<3>(j, v3); !e.empty()) return "a colour [r, g, b] or [r, g, b, a]";
        out = {v3.x, v3.y, v3.z, 1};
        return {};
    }
    if (!ReadVector<4>(j, v).empty()) return "a colour [r, g, b] or [r, g, b, a]";
    out = {v.x, v.y, v.z, v.w};
    return {};
}

std::string ReadValue(const Json& j, AssetRef& out, LoadContext&) {
    // Null is a valid way to say "no asset" and clears an earlier path. A text is stored as it
    // stands, without a check that the asset exists.
    if (j.is_null()) {
        out.path.clear();
        return {};
    }
    if (!j.is_string()) return "an asset path (text)";
    out.path = j.get<std::string>();
    return {};
}

std::string ReadValue(const Json& j, Handle<SceneObject>& out, LoadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return {};
    }
    if (!j.is_string()) return "an object path (text) or null";
    // The callback writes through a reference to out, so the field must neither move nor die
    // before it runs. An empty path arrives as nullptr, which empties the handle and counts as
    // success.
    ctx.defer(
        j.get<std::string>(),
        [&out](SceneObject* o) {
            out = o ? o->handle() : Handle<SceneObject>();
            return true;
        },
        "an object");
    return {};
}

std::string ReadComponentRef(const Json& j, std::function<bool(SceneObject*)> assign, std::type_index type,
                             LoadContext& ctx) {
    if (j.is_null()) {
        // Null needs no look-up, so assign runs at once; its result is ignored, so it has to
        // accept nullptr.
        assign(nullptr);
        return {};
    }
    if (!j.is_string()) return "an object path (text) or null";
    // The class is looked up only to name it in the error text. An unregistered type is still
    // deferred, under the name the compiler gives it.
    const ClassInfo* info = ctx.classes().find(type);
    ctx.defer(j.get<std::string>(), std::move(assign),
              std::string("an object with a component ") + (info ? info->name : type.name()));
    return {};
}

// An error of a nested place starts with "[1]" or "\"member\"" and is joined on;
// anything else is what was expected there.
static std::string JoinError(const std::string& at, const std::string& error) {
    // The first character tells a nested place from a leaf phrase, so a leaf phrase must not begin
    // with a bracket or a quote. "an integer" at item 1 gives "[1]: expected an integer", and item
    // 2 of an outer list makes that "[2][1]: expected an integer".
    if (error.starts_with('[')) return at + error;
    if (error.starts_with('"')) return at + "." + error;
    return at + ": expected " + error;
}

// (Appended rather than "[" + text: g++ 12 warns wrongly about the latter at -O2.)
std::string ItemError(size_t index, const std::string& error) {
    std::string at(1, '[');
    at.append(std::to_string(index)).push_back(']');
    return JoinError(at, error);
}

std::string MemberError(std::string_view name, const std::string& error) {
    std::string at(1, '"');
    at.append(name).push_back('"');
    return JoinError(at, error);
}

std::string ReadList(const Json& j, LoadContext& ctx, const std::function<void(size_t)>& resize,
                     const std::function<std::string(const Json&, size_t)>& item) {
    if (!j.is_array()) return "a list";
    // Sizing comes before any item is read, so that references queued by the items point at their
    // final addresses.
    resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        ItemPlace place(ctx, i);
        std::string err = item(j[i], i);
        if (!err.empty()) return ItemError(i, err);
    }
    return {};
}

// The old place is copied before setPlace replaces it. Under the place "a", index 2 gives "a[2]"
// and a list inside it "a[2][0]"; nested places must end in reverse order, as scopes do.
ItemPlace::ItemPlace(LoadContext& ctx, size_t index) : ctx_(ctx), saved_(ctx.place()) {
    ctx.setPlace(saved_ + "[" + std::to_string(index) + "]");
}

ItemPlace::~ItemPlace() { ctx_.setPlace(saved_); }

// One scene-bound call {"object", "component", "method", "arg"}: the class and method
// must be registered and the argument of the method's kind.
static std::string ReadBoundCall(const Json& c, BoundCall& call, LoadContext& ctx) {
    if (!c.is_object()) return "a call {\"object\", \"component\", \"method\", \"arg\"}";
    // Since "arg" is optional, a misspelt "args" would otherwise pass unnoticed and the call would
    // lose its argument.
    for (auto it = c.begin(); it != c.end(); ++it)
        if (it.key() != "object" && it.key() != "component" && it.key() != "method" && it.key() != "arg")
            return "a call {\"object\", \"component\", \"method\", \"arg\"}, not a member \"" + it.key() + "\"";
    auto obj = c.find("object");
    auto comp = c.find("component");
    auto meth = c.find("method");
    if (obj == c.end() || !obj->is_string()) return MemberError("object", "an object path");
    if (comp == c.end() || !comp->is_string()) return MemberError("component", "a class name");
    if (meth == c.end() || !meth->is_string()) return MemberError("method", "a method name");
    const ClassInfo* cls = ctx.classes().find(comp->get<std::string>());
    if (!cls) return MemberError("component", "a registered class, not \"" + comp->get<std::string>() + "\"");
    const MethodInfo* m = cls->method(meth->get<std::string>());
    if (!m)
        return MemberError("method", "a method of " + cls->name + ", not \"" + meth->get<std::string>() + "\"");
    call.cls = cls;
    call.method = m;
    auto arg = c.find("arg");
    // An explicit null counts as a missing argument; both reach ReadArg as null.
    const bool hasArg = arg != c.end() && !arg->is_null();
    const std::string wants = MemberError("arg", std::string(ArgKindName(m->arg)) + " for " + m->name);
    // An object argument is resolved with the other references, once every object exists.
    const ObjectArgReader later = [&call, &ctx](const std::string& path, Handle<SceneObject>&) {
        // The queued callback outlives this function, so it captures call, which belongs to the
        // caller's list, and none of the locals here.
        ctx.defer(
            path,
            [&call](SceneObject* o) {
                call.arg = o ? o->handle() : Handle<SceneObject>();
                return true;
            },
            "an object");
        return true;
    };
    if (!ReadArg(m->arg, hasArg ? *arg : Json(), call.arg, later)) return wants;
    ctx.defer(
        obj->get<std::string>(),
        [&call](SceneObject* o) {
            // Unlike an object argument, the target is required: an empty path gives nullptr and
            // fails. The component is checked here, but the handle stored is that of its object.
            if (!o || !o->getByClass(*call.cls)) return false;
            call.target = o->handle();
            return true;
        },
        "an object with a component " + cls->name);
    return {};
}

std::string ReadBoundCalls(const Json& j, std::vector<BoundCall>& out, LoadContext& ctx) {
    if (!j.is_array()) return "a list of calls {\"object\", \"component\", \"method\", \"arg\"}";
    // Clearing first makes every item start from defaults instead of keeping the class, target or
    // argument of an earlier read.
    out.clear();
    out.resize(j.size());  // never resized again: resolved references point into it
    for (size_t i = 0; i < j.size(); ++i) {
        ItemPlace place(ctx, i);
        if (std::string err = ReadBoundCall(j[i], out[i], ctx); !err.empty()) return ItemError(i, err);
    }
    return {};
}

}  // namespace engine
