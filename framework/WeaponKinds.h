#pragma once
// The weapon kinds: how fast, how hard and how far each kind of weapon shoots, read
// from assets/weapons/kinds.json, and the weapons of the catalog
// (assets/weapons/catalog.json) as shooters see them. Read once per engine, when the
// first shooter is made (as its scene loads); a file that does not read is one error
// in the log naming the file and the place, and its weapons are then unknown.
//
// A catalog weapon shoots as its `weaponType` kind, with its own figures in the
// game's units: `damage_min`..`damage_max` health points per hit, `valid_area`
// metres of range, `shot_frequence` shots per second. A figure the catalog leaves at
// 0 (and the hit sound, which the catalog has not) comes from the kind.
#include "engine/core/Service.h"

#include <map>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

struct WeaponKind {
    std::string name;
    float fireRate = 1;    // shots per second
    float damageMin = 0;   // health points per hit
    float damageMax = 0;
    float range = 0;       // metres
    int magazine = 0;      // rounds a magazine; 0: never reloads
    float reloadTime = 2;  // seconds a reload takes
    std::string hitSound;  // clips under assets/, or empty for none
    std::string shotSound;
    std::string reloadSound;
};

class WeaponKinds : public engine::Service {
public:
    static constexpr const char* kKindsFile = "weapons/kinds.json";
    static constexpr const char* kCatalogFile = "weapons/catalog.json";

    explicit WeaponKinds(engine::Engine& engine) : engine_(engine) {}

    // The kind of that name, or nullopt when the table has none.
    std::optional<WeaponKind> kind(const std::string& name);
    // The catalog weapon with that `weapon_id` (the first of that id) as it shoots.
    std::optional<WeaponKind> catalogWeapon(int weaponId);
    // True when the kinds file (and with `catalog`, the catalog) did not read: its
    // error is in the log already, and every weapon of it is unknown.
    bool fileFailed(bool catalog);

private:
    void LoadKinds();
    void LoadCatalog();

    engine::Engine& engine_;
    bool kindsRead_ = false;
    bool catalogRead_ = false;
    bool kindsError_ = false;
    bool catalogError_ = false;
    std::map<std::string, WeaponKind> kinds_;
    std::map<int, WeaponKind> catalog_;
};
