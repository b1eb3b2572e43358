#pragma once
// Registers every component class of match/ with an engine.
namespace engine {
class ClassRegistry;
}

void RegisterMatchClasses(engine::ClassRegistry& classes);
