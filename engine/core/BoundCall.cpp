/*
 * Fires a call bound in a scene: the target and its component are looked up anew at each firing.
 */
#include "engine/core/BoundCall.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

void InvokeBound(const BoundCall& call) {
    SceneObject* target = call.target.get();
    if (!target || !call.cls || !call.method) return;
    Component* c = target->getByClass(*call.cls);
    if (!c) {
        target->engine().log().errorf("{}: no component {} for the bound call {}", target->path(), call.cls->name,
                                      call.method->name);
        return;
    }
    // The argument must already be of the method's kind; otherwise std::get in the registered
    // wrapper throws.
    call.method->call(*c, call.arg);
}

}  // namespace engine
