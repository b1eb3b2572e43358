#pragma once
// A card of the weapon repository screen. On a weapon card `weapon_id` is a catalog
// id and `weapon_object` the weapon's model; on an attachment card `weapon_id` is an
// attachment kind (101 to 111) and `weapon_object` is unused.
#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class Weapon_Card : public engine::Component {
public:
    static void Describe(engine::ClassBuilder<Weapon_Card>& c);
    engine::AssetRef weapon_image;  // the card's picture, put on its child "Image"
    int weapon_id = 0;
    engine::Handle<engine::SceneObject> weapon_object;

    // Shows the card's weapon model.
    void ShowWeapon();

protected:
    void onCreate() override;
};
