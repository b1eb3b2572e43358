#pragma once
// The weapon catalog: an ordered list of weapons, read from a data file under the
// assets folder and never written while the game runs.
//
// The file is a JSON object {"weapons": [ ... ]}; each weapon lists every field of
// Weapon, in any order:
//   {"weapon_id": 1, "weapon_name": "...", "description": "...",
//    "weaponType": "Assault_Rifle", "bulletType": "mm5_56",
//    "damage_min": 30, "damage_max": 42, "valid_area": 400, "shot_frequence": 11,
//    "bullet_num": 30,
//    "equippments": [{"equippments_obj": [{"equipType": "sight_2x"}, ...]}, ...]}
// Enumerations are written by member name or as an integer value (an integer is
// kept as it stands, so a bullet type of 7 can be authored and has no text).
// Integers are 32-bit. A missing or unknown member, a wrong type, an integer out of
// range or an unknown member name is an error that names the file, the weapon and
// the field; a catalog with an error is not loaded at all.
#include "weapons/Weapon.h"

#include "engine/core/ClassRegistry.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class LoadContext;
}

struct WeaponItemSO {
    std::vector<Weapon> weapons;
};

struct WeaponCatalogResult {
    std::shared_ptr<const WeaponItemSO> catalog;  // null when the file has an error
    std::string error;
    // Things that load but are almost certainly authoring mistakes (a repeated id).
    std::vector<std::string> warnings;
};

// `displayName` starts every message (the path as the scene wrote it).
WeaponCatalogResult ParseWeaponCatalog(const std::string& text, const std::string& displayName);
WeaponCatalogResult LoadWeaponCatalog(const std::filesystem::path& file, const std::string& displayName);

// A scene field holding the catalog is written as its path under the assets folder
// ("weapons/catalog.json", or null for none). The file is read while the scene
// loads, so a broken catalog fails the scene load with the catalog's own message.
std::string ReadValue(const engine::Json& j, std::shared_ptr<const WeaponItemSO>& out, engine::LoadContext& ctx);
