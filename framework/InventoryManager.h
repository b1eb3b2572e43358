#pragma once
// The inventory manager: the weapons the character carries, as objects under the
// character. While the manager is enabled the equipped weapon is shown; while it is
// switched off (before the match starts) every weapon is hidden.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <vector>

namespace engine {
class SceneObject;
}

class InventoryManager : public engine::Component {
public:
    std::vector<engine::Handle<engine::SceneObject>> weapons;
    int equippedIndex = 0;  // into weapons; out of range equips nothing

    static void Describe(engine::ClassBuilder<InventoryManager>& c);

    engine::SceneObject* equipped() const;
    // Equips the weapon at `index` (out of range: none) and shows it if enabled.
    void Equip(int index);

protected:
    void onCreate() override;
    void onEnabled() override;
    void onDisabled() override;

private:
    void ShowEquipped(bool on);
};
