/*
 * Enters four component types in the class registry, each under its own type name; WeaponUI alone
 * goes through AddScreen, the other three through a plain add.
 */
#include "weapons/WeaponClasses.h"

#include "app/ScreenClasses.h"
#include "engine/core/ClassRegistry.h"
#include "weapons/RotateCamera_target.h"
#include "weapons/RotateObjectDisplay.h"
#include "weapons/WeaponUI.h"
#include "weapons/Weapon_Card.h"

void RegisterWeaponClasses(engine::ClassRegistry& classes) {
    classes.add<Weapon_Card>("Weapon_Card");
    AddScreen<WeaponUI>(classes, "WeaponUI");
    classes.add<RotateObjectDisplay>("RotateObjectDisplay");
    classes.add<RotateCamera_target>("RotateCamera_target");
}
