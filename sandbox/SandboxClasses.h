#pragma once
// Registers every component class of sandbox/ with an engine.
namespace engine {
class ClassRegistry;
}

void RegisterSandboxClasses(engine::ClassRegistry& classes);
