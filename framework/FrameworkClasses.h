#pragma once
// Registers every component class of the character framework with an engine.
namespace engine {
class ClassRegistry;
}

void RegisterFrameworkClasses(engine::ClassRegistry& classes);
