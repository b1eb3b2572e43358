#pragma once
// Registers the motorbike template's component classes.
namespace engine {
class ClassRegistry;
}

namespace moto {
void RegisterMotoClasses(engine::ClassRegistry& classes);
}
