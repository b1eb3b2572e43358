/*
 * Answers look-ups on catalog entries and attachment kinds without changing them. A miss comes
 * back as a null pointer, an empty optional, false or EquipGroup::None, so callers must test the
 * result.
 */
#include "weapons/Weapon.h"

Weapon::Weapon(int32_t id, std::string name, WeaponType type, std::string intro)
    : weapon_id(id), weapon_name(std::move(name)), description(std::move(intro)), weaponType(type) {}

const Weapon* FindWeapon(std::span<const Weapon> weapons, int32_t id) {
    // The result points into the caller's list and is valid only as long as that element stays in
    // place.
    for (const Weapon& w : weapons)
        if (w.weapon_id == id) return &w;
    return nullptr;
}

std::optional<std::string_view> BulletText(BulletType type) {
    switch (type) {
        case BulletType::mm45: return ".45mm";
        case BulletType::mm5_56: return "5.56mm";
        case BulletType::mm7_62: return "7.62mm";
        case BulletType::mm9: return "9mm";
        case BulletType::mm12: return "12mm";
    }
    // Reached when the enum holds a number outside its named values, such as one cast from data.
    return std::nullopt;
}

bool SlotAccepts(const Weapon& weapon, int slot, int kind) {
    // The sign is tested first, so the cast to size_t only sees values it keeps unchanged.
    if (slot < 0 || static_cast<size_t>(slot) >= weapon.equippments.size()) return false;
    for (const Equippment_object& e : weapon.equippments[slot].equippments_obj)
        if (static_cast<int>(e.equipType) == kind) return true;
    return false;
}

EquipGroup EquipGroupOf(int kind) {
    if (kind >= 101 && kind <= 105) return EquipGroup::Sight;
    if (kind == 106 || kind == 107) return EquipGroup::Suppressor;
    if (kind >= 108 && kind <= 110) return EquipGroup::Compensator;
    if (kind == 111) return EquipGroup::Grip;
    return EquipGroup::None;
}
