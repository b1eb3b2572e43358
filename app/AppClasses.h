#pragma once
// Registers every component class of app/ with an engine.
namespace engine {
class ClassRegistry;
}

void RegisterAppClasses(engine::ClassRegistry& classes);
