#pragma once
// A call written in a scene file (a scene-bound event's entry): on firing, the method
// of the first component of `cls` on `target` is called with `arg`.
#include "engine/core/Arg.h"
#include "engine/core/Handle.h"
#include "engine/json/JsonFwd.h"

#include <string>
#include <vector>

namespace engine {

struct ClassInfo;
class LoadContext;
struct MethodInfo;
class SceneObject;

struct BoundCall {
    Handle<SceneObject> target;
    const ClassInfo* cls = nullptr;
    const MethodInfo* method = nullptr;
    Arg arg;
};

// Makes the call; a target gone does nothing, a target without the class is an error
// in the log.
void InvokeBound(const BoundCall& call);

// Reads a list of calls {"object", "component", "method", "arg"}: the class and method
// must be registered and the argument of the method's kind; objects are resolved
// once every object exists. Returns what was expected, or empty.
std::string ReadBoundCalls(const Json& j, std::vector<BoundCall>& out, LoadContext& ctx);

}  // namespace engine
