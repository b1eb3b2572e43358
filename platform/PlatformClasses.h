#pragma once
// Registers every component class of platform/ with an engine.
namespace engine {
class ClassRegistry;
}

void RegisterPlatformClasses(engine::ClassRegistry& classes);
