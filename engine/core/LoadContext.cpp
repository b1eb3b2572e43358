/*
 * Logs load problems under the file name and current place, and queues object references to be
 * resolved later.
 */
#include "engine/core/LoadContext.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

const ClassRegistry& LoadContext::classes() const { return engine_.classes(); }

void LoadContext::problem(const std::string& what) const { engine_.log().errorf("{}: {}: {}", fileName_, place_, what); }

void LoadContext::defer(std::string path, std::function<bool(SceneObject*)> assign, std::string expected) {
    // place_ is copied, as it may have changed by the time the reference is resolved.
    deferred_.push_back({std::move(path), place_, std::move(assign), std::move(expected)});
}

}  // namespace engine
