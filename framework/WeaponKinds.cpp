/*
 * Reads the two weapon files when first asked and answers later lookups from maps. Each loader
 * sets its read flag before anything can fail, so a bad file is tried and logged once. Rows gather
 * in a local map that replaces the member only after the whole file has passed, so one bad row
 * leaves that table empty. LoadCatalog builds its weapons on kind(), which loads the kinds first
 * if they are not yet read.
 */
#include "framework/WeaponKinds.h"

#include "engine/core/Engine.h"
#include "engine/json/JsonReader.h"

namespace {

using engine::Json;
using engine::JsonReader;

Json ReadAsset(engine::Engine& e, const char* file, std::string& error) {
    return engine::ReadJsonFile(e.assetsDir() / file, file, error);
}

// A missing member quietly gives the fallback. A value the reader rejects gives it too, so callers
// must check r.failed() before keeping the row.
float Figure(JsonReader& r, const Json& row, const char* member, const std::string& at, float fallback) {
    auto it = row.find(member);
    if (it == row.end()) return fallback;
    return static_cast<float>(r.number(*it, at + "." + member, "a number, 0 or more", 0).value_or(fallback));
}

}  // namespace

void WeaponKinds::LoadKinds() {
    kindsRead_ = true;
    std::string error;
    const Json root = ReadAsset(engine_, kKindsFile, error);
    if (!error.empty()) {
        kindsError_ = true;
        engine_.log().error(error);  // the read's error names the file
        return;
    }
    JsonReader r(kKindsFile);
    if (r.object(root, "the top level", "an object {\"kinds\": {name: kind}}", {"kinds"}) &&
        root.contains("kinds") && !root["kinds"].is_object())
        r.fail("kinds", "an object of kind names and kinds");
    std::map<std::string, WeaponKind> read;
    if (!r.failed() && root.contains("kinds")) {
        for (auto it = root["kinds"].begin(); !r.failed() && it != root["kinds"].end(); ++it) {
            const std::string at = "kinds." + it.key();
            if (!r.object(it.value(), at,
                          "a kind {fireRate, damageMin, damageMax, range, magazine, reloadTime, hitSound, shotSound, "
                          "reloadSound}",
                          {"fireRate", "damageMin", "damageMax", "range", "magazine", "reloadTime", "hitSound",
                           "shotSound", "reloadSound"}))
                break;
            WeaponKind k;
            k.name = it.key();
            k.fireRate = Figure(r, it.value(), "fireRate", at, k.fireRate);
            k.damageMin = Figure(r, it.value(), "damageMin", at, 0);
            // Falls back to the minimum just read, so this order matters: a row with only
            // damageMin 20 deals a flat 20.
            k.damageMax = Figure(r, it.value(), "damageMax", at, k.damageMin);
            k.range = Figure(r, it.value(), "range", at, 0);
            k.magazine = static_cast<int>(Figure(r, it.value(), "magazine", at, 0));
            k.reloadTime = Figure(r, it.value(), "reloadTime", at, k.reloadTime);
            for (auto [member, clip] : {std::pair{"hitSound", &k.hitSound}, std::pair{"shotSound", &k.shotSound},
                                        std::pair{"reloadSound", &k.reloadSound}})
                if (it.value().contains(member))
                    *clip = r.text(it.value()[member], at + "." + member, "a clip path under assets/").value_or("");
            // Figure accepts 0, so a rate of 0 has to be refused here. A row with damageMin 20 and
            // damageMax 10 fails the whole file.
            if (!r.failed() && (k.fireRate <= 0 || k.damageMax < k.damageMin))
                r.fail(at, "a fire rate above 0 and damageMin no more than damageMax");
            read[k.name] = k;
        }
    }
    if (r.failed()) {
        kindsError_ = true;
        engine_.log().error(r.error());
        return;
    }
    kinds_ = std::move(read);
}

std::optional<WeaponKind> WeaponKinds::kind(const std::string& name) {
    if (!kindsRead_) LoadKinds();
    auto it = kinds_.find(name);
    if (it == kinds_.end()) return std::nullopt;
    return it->second;
}

void WeaponKinds::LoadCatalog() {
    catalogRead_ = true;
    std::string error;
    const Json root = ReadAsset(engine_, kCatalogFile, error);
    if (!error.empty()) {
        catalogError_ = true;
        engine_.log().error(error);
        return;
    }
    JsonReader r(kCatalogFile);
    if ((!root.is_object() || !root.contains("weapons")))
        r.fail("the top level", "an object {\"weapons\": [...]}");
    if (!r.failed()) r.list(root["weapons"], "weapons", "a list of weapons");
    std::map<int, WeaponKind> read;
    for (size_t i = 0; !r.failed() && i < root["weapons"].size(); ++i) {
        const Json& w = root["weapons"][i];
        const std::string at = "weapons[" + std::to_string(i) + "]";
        if (!w.is_object()) {
            r.fail(at, "a weapon object");
            break;
        }
        auto id = r.integer(w.value("weapon_id", Json()), at + ".weapon_id", "an integer id", INT32_MIN, INT32_MAX);
        auto type = r.text(w.value("weaponType", Json()), at + ".weaponType", "a weapon type name");
        // The failed() test comes first because `id` and `type` may be empty after a failure; the
        // loop condition then ends the loop.
        if (r.failed() || read.count(static_cast<int>(*id))) continue;  // the first of an id wins
        // A type missing from the kinds still makes a weapon, starting from the struct's defaults:
        // 1 shot per second, range 0, no magazine.
        WeaponKind base = kind(*type).value_or(WeaponKind{});
        base.name = *type;
        base.damageMin = Figure(r, w, "damage_min", at, 0);
        base.damageMax = Figure(r, w, "damage_max", at, 0);
        // A row with only damage_min 15 has a maximum of 0 here and becomes a flat 15, where the
        // kinds file would refuse an explicit maximum below the minimum.
        if (base.damageMax < base.damageMin) base.damageMax = base.damageMin;
        const float area = Figure(r, w, "valid_area", at, 0);
        const float rate = Figure(r, w, "shot_frequence", at, 0);
        const float rounds = Figure(r, w, "bullet_num", at, 0);
        // These three replace the kind's figure only when above 0, so a row with range 0 on a kind
        // of range 80 keeps 80.
        if (area > 0) base.range = area;
        if (rounds > 0) base.magazine = static_cast<int>(rounds);
        if (rate > 0) base.fireRate = rate;
        // Reached only when both damages are 0, since the maximum was raised to the minimum above.
        // The kind is looked up again because its damages in `base` were overwritten, and the pair
        // is taken together.
        if (base.damageMax <= 0) {
            auto k = kind(*type);
            base.damageMin = k ? k->damageMin : 0;
            base.damageMax = k ? k->damageMax : 0;
        }
        read[static_cast<int>(*id)] = base;
    }
    if (r.failed()) {
        catalogError_ = true;
        engine_.log().error(r.error());
        return;
    }
    catalog_ = std::move(read);
}

std::optional<WeaponKind> WeaponKinds::catalogWeapon(int weaponId) {
    if (!catalogRead_) LoadCatalog();
    auto it = catalog_.find(weaponId);
    if (it == catalog_.end()) return std::nullopt;
    return it->second;
}

// Loads what it is asked about, so it can be called before any lookup. A failed kinds file counts
// for the catalog too, whose weapons are built on the kinds.
bool WeaponKinds::fileFailed(bool catalog) {
    if (!kindsRead_) LoadKinds();
    if (catalog && !catalogRead_) LoadCatalog();
    return kindsError_ || (catalog && catalogError_);
}
