/*
 * Shows the equipped weapon and hides the others by switching their objects on and off. Equip and
 * the enable and disable calls all go through ShowEquipped, which sets every weapon that still
 * exists.
 */
#include "framework/InventoryManager.h"
#include "engine/core/ClassRegistry.h"

#include "engine/core/SceneObject.h"

void InventoryManager::Describe(engine::ClassBuilder<InventoryManager>& c) {
    c.field("weapons", &InventoryManager::weapons).field("equippedIndex", &InventoryManager::equippedIndex).method("Equip", &InventoryManager::Equip);
}

void InventoryManager::onCreate() {
    if (!enabled()) ShowEquipped(false);
}

engine::SceneObject* InventoryManager::equipped() const {
    if (equippedIndex < 0 || equippedIndex >= static_cast<int>(weapons.size())) return nullptr;
    return weapons[equippedIndex].get();
}

void InventoryManager::Equip(int index) {
    // The old weapon goes off before the index changes, and the new one comes on only if the
    // manager is active.
    ShowEquipped(false);
    equippedIndex = index;
    ShowEquipped(isActiveAndEnabled());
}

void InventoryManager::onEnabled() { ShowEquipped(true); }
void InventoryManager::onDisabled() { ShowEquipped(false); }

void InventoryManager::ShowEquipped(bool on) {
    for (auto& w : weapons)
        if (engine::SceneObject* o = w.get()) o->setActive(on && o == equipped());
}
