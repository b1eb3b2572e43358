#pragma once
// Registers the coins, ads, settings-panel and stamina components.
namespace engine {
class ClassRegistry;
}

void RegisterAdsClasses(engine::ClassRegistry& classes);
