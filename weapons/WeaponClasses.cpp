#include "weapons/WeaponClasses.h"

#include "app/ScreenClasses.h"

#include "weapons/RotateCamera_target.h"
#include "weapons/RotateObjectDisplay.h"
#include "weapons/WeaponUI.h"
#include "weapons/Weapon_Card.h"

#include "engine/core/ClassRegistry.h"

void RegisterWeaponClasses(engine::ClassRegistry& classes) {
    classes.add<Weapon_Card>("Weapon_Card")
        .field("weapon_image", &Weapon_Card::weapon_image)
        .field("weapon_id", &Weapon_Card::weapon_id)
        .field("weapon_object", &Weapon_Card::weapon_object)
        .method("ShowWeapon", &Weapon_Card::ShowWeapon);

    AddScreen<WeaponUI>(classes, "WeaponUI")
        .field("weaponDataSO", &WeaponUI::weaponDataSO)
        .field("weaponCategories", &WeaponUI::weaponCategories)
        .field("weaponObjectCategories", &WeaponUI::weaponObjectCategories)
        .field("weaponsContainer", &WeaponUI::weaponsContainer)
        .field("equipCategories", &WeaponUI::equipCategories)
        .field("equipObjectCategories", &WeaponUI::equipObjectCategories)
        .field("toggles_weaponItem", &WeaponUI::toggles_weaponItem)
        .method("weaponItemUpdate", &WeaponUI::weaponItemUpdate)
        .method("HideAllWeapon", &WeaponUI::HideAllWeapon)
        .method("ShowEquipItem", &WeaponUI::ShowEquipItem)
        .method("ShowEquipItem_bujian", &WeaponUI::ShowEquipItem_bujian)
        .method("UpdateText", &WeaponUI::UpdateText)
        .method("LoadMain", &WeaponUI::LoadMain);

    classes.add<RotateObjectDisplay>("RotateObjectDisplay")
        .field("weaponObject", &RotateObjectDisplay::weaponObject)
        .field("rotationSpeed", &RotateObjectDisplay::rotationSpeed)
        .field("rotateEnd", &RotateObjectDisplay::rotateEnd)
        .method("ShowBujian", &RotateObjectDisplay::ShowBujian);

    classes.add<RotateCamera_target>("RotateCamera_target")
        .field("target", &RotateCamera_target::target)
        .field("cameraObject", &RotateCamera_target::cameraObject)
        .field("speed", &RotateCamera_target::speed)
        .field("touchArea", &RotateCamera_target::touchArea)
        .field("touchPointer", &RotateCamera_target::touchPointer)
        .field("pointer_object", &RotateCamera_target::pointer_object)
        .field("offset", &RotateCamera_target::offset)
        .field("previousPosition", &RotateCamera_target::previousPosition);
}
