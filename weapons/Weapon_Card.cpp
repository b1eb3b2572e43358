/*
 * Puts the card's picture on its "Image" child at creation and switches the card's model on when
 * asked; WeaponUI reads weapon_id and weapon_object straight from the card.
 */
#include "weapons/Weapon_Card.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"

void Weapon_Card::onCreate() {
    engine::SceneObject* image = object().childNamed("Image");
    engine::Picture* picture = image ? image->get<engine::Picture>() : nullptr;
    if (!picture) {
        engine().log().errorf("Weapon_Card {}: no child \"Image\" with a Picture; the card's picture is not set",
                              object().path());
        return;
    }
    // Assigned once, at creation, so a later change of weapon_image does not reach the picture.
    picture->sprite = weapon_image;
}

// Only switches this model on; the caller hides the others first, as WeaponUI does.
void Weapon_Card::ShowWeapon() {
    if (!weapon_object) {
        engine().log().errorf("Weapon_Card {}: weapon_object is not set; no model to show", object().path());
        return;
    }
    weapon_object->setActive(true);
}

void Weapon_Card::Describe(engine::ClassBuilder<Weapon_Card>& c) {
    c.field("weapon_image", &Weapon_Card::weapon_image)
        .field("weapon_id", &Weapon_Card::weapon_id)
        .field("weapon_object", &Weapon_Card::weapon_object)
        .method("ShowWeapon", &Weapon_Card::ShowWeapon);
}
