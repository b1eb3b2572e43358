/*
 * Turns weapon catalog text into a read-only list of weapons and refuses the whole text at the
 * first error. ReadValue checks the path held by a scene field and calls LoadWeaponCatalog, which
 * reads the text and passes it through ParseWeaponCatalog to a CatalogReader. The reader works
 * down from the weapon list to weapon, slots and attachment kinds, with readObject checking the
 * members at each of those three levels. The helpers report by returning a text, where empty means
 * success, so callers must test it before they use what was read.
 */
#include "weapons/WeaponItemSO.h"

#include "engine/core/Engine.h"
#include "engine/json/JsonValue.h"
#include "engine/scene/SceneFile.h"

#include <fmt/format.h>

#include <functional>
#include <limits>
#include <map>

namespace {

using engine::Json;

// One row of a name table. The tables serve both to look a name up and to list the accepted names
// in messages, in row order.
template <class E>
struct EnumName {
    const char* name;
    E value;
};

constexpr EnumName<WeaponType> kWeaponTypes[] = {
    {"ShotGun", WeaponType::ShotGun},   {"Sniper_Rifle", WeaponType::Sniper_Rifle},
    {"Assault_Rifle", WeaponType::Assault_Rifle}, {"HandGun", WeaponType::HandGun},
    {"Shoot_Rifle", WeaponType::Shoot_Rifle},     {"Auto_Rifle", WeaponType::Auto_Rifle},
    {"ThrowObject", WeaponType::ThrowObject},
};

constexpr EnumName<BulletType> kBulletTypes[] = {
    {"mm45", BulletType::mm45}, {"mm5_56", BulletType::mm5_56}, {"mm7_62", BulletType::mm7_62},
    {"mm9", BulletType::mm9},   {"mm12", BulletType::mm12},
};

constexpr EnumName<EquipType> kEquipTypes[] = {
    {"sight_2x", EquipType::sight_2x},   {"sight_3x", EquipType::sight_3x},   {"sight_4x", EquipType::sight_4x},
    {"sight_6x", EquipType::sight_6x},   {"sight_8x", EquipType::sight_8x},   {"xiaoyin_1", EquipType::xiaoyin_1},
    {"xiaoyin_2", EquipType::xiaoyin_2}, {"buchang_1", EquipType::buchang_1}, {"buchang_2", EquipType::buchang_2},
    {"buchang_3", EquipType::buchang_3}, {"woba", EquipType::woba},
};

// Reads one catalog file into a new catalog; the first error ends the read and
// nothing of the file is kept.
class CatalogReader {
public:
    explicit CatalogReader(std::string file) : file_(std::move(file)) {}

    WeaponCatalogResult read(const std::string& text) {
        WeaponCatalogResult result;
        std::string error;
        const Json root = engine::ParseJson(text, error);
        // Success is judged by the error text alone, so it has to be tested before the root is
        // looked at.
        if (!error.empty()) return fail(file_ + ": " + error);
        if (!root.is_object()) return fail(file_ + ": expected a JSON object {\"weapons\": [...]}");
        // Unknown members are refused before the missing list is looked for, so a misspelt
        // "weapon" is reported by the name that was typed and not as a missing "weapons".
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "weapons") return fail(file_ + ": unknown member \"" + it.key() + "\"; expected weapons");
        auto list = root.find("weapons");
        if (list == root.end()) return fail(file_ + ": \"weapons\": missing; expected a list of weapons");
        if (!list->is_array()) return fail(file_ + ": \"weapons\": expected a list of weapons");

        auto catalog = std::make_shared<WeaponItemSO>();
        catalog->weapons.reserve(list->size());
        std::map<int32_t, size_t> firstWithId;
        for (size_t i = 0; i < list->size(); ++i) {
            Weapon w;
            if (auto e = readWeapon((*list)[i], i, w); !e.empty()) return fail(e);
            // emplace leaves an existing entry alone, so the map keeps the index of the first
            // weapon with each id. With id 5 at places 0, 2 and 4, the weapons at 2 and 4 both get
            // a warning that names weapons[0]. A repeat is still added to the catalog.
            auto [first, fresh] = firstWithId.emplace(w.weapon_id, i);
            if (!fresh)
                result.warnings.push_back(fmt::format("{}: weapons[{}] (id {}): the id of weapons[{}] again; only "
                                                      "the first weapon with an id is ever shown",
                                                      file_, i, w.weapon_id, first->second));
            catalog->weapons.push_back(std::move(w));
        }
        // The catalog pointer is set only once all weapons have been read, which lets callers take
        // a non-null catalog as the sign of success.
        result.catalog = std::move(catalog);
        return result;
    }

private:
    // Builds a fresh result instead of filling the one in progress, so the catalog stays null and
    // warnings gathered before the error are dropped.
    static WeaponCatalogResult fail(std::string error) {
        WeaponCatalogResult r;
        r.error = std::move(error);
        return r;
    }

    // Returns only what was expected; readObject puts the file, weapon and field in front. On
    // failure `out` keeps its old value.
    static std::string readInt(const Json& j, int32_t& out) {
        const std::optional<int32_t> v = engine::JsonInteger<int32_t>(j);
        if (!v) return "expected a 32-bit integer";
        out = *v;
        return {};
    }

    static std::string readText(const Json& j, std::string& out) {
        if (!j.is_string()) return "expected a text";
        out = j.get<std::string>();
        return {};
    }

    // Accepts a name from the table or a number. The table length N is deduced from the array, so
    // a new row needs no other change here. On failure `out` is not written.
    template <class E, size_t N>
    static std::string readEnum(const Json& j, E& out, const EnumName<E> (&names)[N]) {
        std::string all;
        for (const auto& n : names) all += (all.empty() ? "" : ", ") + std::string(n.name);
        // Names are compared exactly, case included: "ShotGun" is found, "shotgun" is an error. A
        // number in quotes counts as a name and is refused too.
        if (j.is_string()) {
            const auto& s = j.get_ref<const std::string&>();
            for (const auto& n : names)
                if (s == n.name) {
                    out = n.value;
                    return {};
                }
            return "unknown value \"" + s + "\"; expected one of " + all + " or an integer";
        }
        int32_t v = 0;
        if (!readInt(j, v).empty()) return "expected one of " + all + " or a 32-bit integer";
        // The number is not compared with the table, so code that uses the value must cope with
        // one that matches no enumerator.
        out = static_cast<E>(v);
        return {};
    }

    // Reads the members of `o` listed in `fields`: every one is required, no other
    // is allowed. `weapon` names the weapon ("file: weapons[3] (id 12)"), `path` the
    // place of `o` inside it ("equippments[1]", empty for the weapon itself). Returns
    // the whole message, or an empty text.
    struct Field {
        const char* name;
        std::function<std::string(const Json&)> read;  // what was expected, or empty
    };
    // A member that holds a list of further objects. Its reader is given the path because errors
    // can arise deeper down, and it returns a finished message, so readObject must not prefix it
    // again.
    struct Nested {
        const char* name;
        std::function<std::string(const Json&, const std::string& path)> read;  // a whole message, or empty
    };
    static std::string readObject(const Json& o, const std::vector<Field>& fields, const Nested* nested,
                                  const std::string& weapon, const std::string& path, const char* what) {
        // `here` names the object itself and fieldAt one of its members. With weapon "c.json:
        // weapons[3] (id 12)", path "equippments[1]" and member "equippments_obj", fieldAt gives
        // "c.json: weapons[3] (id 12): equippments[1].equippments_obj".
        const std::string here = path.empty() ? weapon : weapon + ": " + path;
        if (!o.is_object()) return here + ": expected " + what;
        auto fieldAt = [&](const char* name) { return weapon + ": " + (path.empty() ? "" : path + ".") + name; };
        std::string names;
        for (const Field& f : fields) names += (names.empty() ? "" : ", ") + std::string(f.name);
        if (nested) names += (names.empty() ? "" : ", ") + std::string(nested->name);
        // This pass comes before the reads so that a misspelt member is reported as unknown,
        // together with the accepted names, and not as a missing field.
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool known = nested && it.key() == nested->name;
            for (const Field& f : fields) known |= it.key() == f.name;
            if (!known) return here + ": unknown field \"" + it.key() + "\"; expected " + names;
        }
        // Members are read in the order of `fields`, not in the order of the file, so with several
        // bad members the one listed first is reported.
        for (const Field& f : fields) {
            auto it = o.find(f.name);
            if (it == o.end()) return fieldAt(f.name) + ": missing";
            if (auto e = f.read(*it); !e.empty()) return fieldAt(f.name) + ": " + e;
        }
        // The nested list comes after the plain fields, so an error in a plain field hides errors
        // inside the list. The path grows by one member here: "equippments" for a weapon,
        // "equippments[1].equippments_obj" for its second slot.
        if (nested) {
            auto it = o.find(nested->name);
            if (it == o.end()) return fieldAt(nested->name) + ": missing";
            return nested->read(*it, (path.empty() ? "" : path + ".") + nested->name);
        }
        return {};
    }

    std::string readWeapon(const Json& j, size_t index, Weapon& w) const {
        // Name the weapon by its place and, once it can be read, by its id.
        std::string weapon = fmt::format("{}: weapons[{}]", file_, index);
        // The id is read ahead of the other fields so that their messages can carry it. A failure
        // is ignored here because the "weapon_id" entry below reads the member again and reports
        // it.
        if (j.is_object())
            if (auto id = j.find("weapon_id"); id != j.end() && readInt(*id, w.weapon_id).empty())
                weapon += fmt::format(" (id {})", w.weapon_id);
        // The readers hold references to `w`, and the nested one also to `weapon`, so the tables
        // must not outlive this call. A new weapon field needs a row here, and every row is a
        // required member.
        const std::vector<Field> fields = {
            {"weapon_id", [&](const Json& v) { return readInt(v, w.weapon_id); }},
            {"weapon_name", [&](const Json& v) { return readText(v, w.weapon_name); }},
            {"description", [&](const Json& v) { return readText(v, w.description); }},
            {"weaponType", [&](const Json& v) { return readEnum(v, w.weaponType, kWeaponTypes); }},
            {"bulletType", [&](const Json& v) { return readEnum(v, w.bulletType, kBulletTypes); }},
            {"damage_min", [&](const Json& v) { return readInt(v, w.damage_min); }},
            {"damage_max", [&](const Json& v) { return readInt(v, w.damage_max); }},
            {"valid_area", [&](const Json& v) { return readInt(v, w.valid_area); }},
            {"shot_frequence", [&](const Json& v) { return readInt(v, w.shot_frequence); }},
            {"bullet_num", [&](const Json& v) { return readInt(v, w.bullet_num); }},
        };
        const Nested slots{"equippments",
                           [&](const Json& v, const std::string& path) { return readSlots(v, w.equippments, weapon, path); }};
        return readObject(j, fields, &slots, weapon, "", "a weapon {\"weapon_id\": ...}");
    }

    // Slot order in the file becomes the slot index that the attachment tabs use. An empty list is
    // accepted and gives a weapon without slots.
    static std::string readSlots(const Json& j, std::vector<Equippment>& out, const std::string& weapon,
                                 const std::string& path) {
        if (!j.is_array()) return weapon + ": " + path + ": expected a list of slots {\"equippments_obj\": [...]}";
        out.resize(j.size());
        for (size_t s = 0; s < j.size(); ++s) {
            // `out` has its full size before the loop, so this reference stays valid while the
            // slot is read; growing the vector slot by slot could move the elements.
            std::vector<Equippment_object>& kinds = out[s].equippments_obj;
            const Nested list{"equippments_obj", [&](const Json& v, const std::string& at) {
                                  return readKinds(v, kinds, weapon, at);
                              }};
            // A slot has no plain fields, so the field list is empty and "equippments_obj" is the
            // one member allowed.
            if (auto e = readObject(j[s], {}, &list, weapon, fmt::format("{}[{}]", path, s),
                                    "a slot {\"equippments_obj\": [...]}");
                !e.empty())
                return e;
        }
        return {};
    }

    // Last level of the descent. An empty list is accepted and leaves the slot without kinds;
    // repeated kinds are kept as they are. A bad kind is reported at a place such as
    // "equippments[1].equippments_obj[0].equipType".
    static std::string readKinds(const Json& j, std::vector<Equippment_object>& out, const std::string& weapon,
                                 const std::string& path) {
        if (!j.is_array()) return weapon + ": " + path + ": expected a list of {\"equipType\": ...}";
        out.resize(j.size());
        for (size_t k = 0; k < j.size(); ++k) {
            EquipType& kind = out[k].equipType;
            const std::vector<Field> fields = {
                {"equipType", [&](const Json& v) { return readEnum(v, kind, kEquipTypes); }},
            };
            if (auto e = readObject(j[k], fields, nullptr, weapon, fmt::format("{}[{}]", path, k),
                                    "an attachment kind {\"equipType\": ...}");
                !e.empty())
                return e;
        }
        return {};
    }

    std::string file_;
};

}  // namespace

// Works on text alone, with a new reader for each call, so nothing carries over from one catalog
// to the next.
WeaponCatalogResult ParseWeaponCatalog(const std::string& text, const std::string& displayName) {
    return CatalogReader(displayName).read(text);
}

// A file that cannot be read gives the same kind of result as one that cannot be parsed: null
// catalog and an error that starts with displayName.
WeaponCatalogResult LoadWeaponCatalog(const std::filesystem::path& file, const std::string& displayName) {
    std::string text, error;
    if (!engine::ReadTextFile(file, text, error)) {
        WeaponCatalogResult r;
        r.error = displayName + ": cannot read the weapon catalog file (" + error + ")";
        return r;
    }
    return ParseWeaponCatalog(text, displayName);
}

// Returns an empty text on success. `out` is cleared by null and replaced by a good catalog; on
// every error it keeps what it held.
std::string ReadValue(const engine::Json& j, std::shared_ptr<const WeaponItemSO>& out, engine::LoadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return {};
    }
    if (!j.is_string()) return "a weapon catalog path under the assets folder (text) or null";
    const std::filesystem::path rel(j.get<std::string>());
    // The catalog is game data: keep it inside the assets folder.
    bool inside = !rel.empty() && rel.is_relative();
    // The test goes by path component, not by substring: "weapons/../a.json" is refused, while
    // "weapons/v1..2.json" passes because ".." is only part of a name there.
    for (const auto& part : rel) inside &= part != "..";
    if (!inside) return "a weapon catalog path under the assets folder, without \"..\"";
    // The file is opened below the assets folder, but messages show only the relative path, with
    // forward slashes.
    WeaponCatalogResult r = LoadWeaponCatalog(ctx.engine().assetsDir() / rel, rel.generic_string());
    if (!r.catalog) return r.error;
    // Warnings do not fail the load, so the log is the only place they reach from here.
    for (const std::string& w : r.warnings) ctx.engine().log().warning(w);
    out = std::move(r.catalog);
    return {};
}
