#pragma once
// Registers every component class of bike/ with an engine, and connects the
// motorbike menu's shops to the coins balance.
namespace engine {
class ClassRegistry;
class Engine;
}

void RegisterBikeClasses(engine::ClassRegistry& classes);
void ConnectBikeShops(engine::Engine& engine);
