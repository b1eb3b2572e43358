/*
 * Pins down two layers of weapon data: the lookups that answer questions about a weapon already in
 * memory, and the parser that turns catalog text into such weapons. The lookup tests build weapons
 * directly through WithSlots and probe both sides of each range. The parser tests start from one
 * valid JSON weapon, first reading it back field by field, then damaging one spot at a time
 * through Broken and comparing the error text. The messages are compared word for word, so
 * rewording one in the parser means changing the table here too. No test shares changeable state,
 * so they can run in any order.
 */
#include "engine/json/Json.h"
#include "weapons/WeaponItemSO.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each inner list becomes one slot and its numbers the attachment kinds that slot takes: {{101,
// 103}, {111}} gives slot 0 two kinds and slot 1 one. An empty inner list still makes a slot,
// which differs from having no slot at all.
Weapon WithSlots(int id, std::vector<std::vector<int>> slots) {
    Weapon w(id, "w" + std::to_string(id), WeaponType::Assault_Rifle, "");
    for (auto& kinds : slots) {
        Equippment e;
        // The cast does no range check, so a number without a named kind would be stored as it is.
        for (int k : kinds) e.equippments_obj.push_back({static_cast<EquipType>(k)});
        w.equippments.push_back(e);
    }
    return w;
}

// Ids need not be unique in a list, so the order of the list decides which weapon a repeated id
// means.
TEST(WeaponLookups, FindByIdReturnsTheFirstWeaponInListOrder) {
    std::vector<Weapon> list{WithSlots(5, {}), WithSlots(3, {}), WithSlots(3, {{101}})};
    list[1].weapon_name = "first three";
    list[2].weapon_name = "second three";
    ASSERT_NE(FindWeapon(list, 3), nullptr);
    EXPECT_EQ(FindWeapon(list, 3)->weapon_name, "first three");
    // Comparing addresses shows that the result points into the caller's list and is no copy. It
    // therefore stays valid only while that list is alive and its elements do not move.
    EXPECT_EQ(FindWeapon(list, 3), &list[1]);
    EXPECT_EQ(FindWeapon(list, 4), nullptr);
    // Id 0 is also what an unset number might hold, yet an empty list still gives null for it.
    EXPECT_EQ(FindWeapon({}, 0), nullptr);
}

TEST(WeaponLookups, BulletTextsAndValuesWithoutText) {
    const std::pair<int, const char*> texts[] = {{0, ".45mm"}, {1, "5.56mm"}, {2, "7.62mm"}, {3, "9mm"}, {4, "12mm"}};
    for (auto [value, text] : texts) {
        auto got = BulletText(static_cast<BulletType>(value));
        ASSERT_TRUE(got) << value;
        EXPECT_EQ(*got, text);
    }
    // -1 and 5 lie just outside the range 0 to 4 that has texts. 7 is the value the catalog test
    // below loads successfully, so callers must cope with a bullet type that has no text.
    for (int value : {-1, 5, 7})
        EXPECT_FALSE(BulletText(static_cast<BulletType>(value))) << value;
}

// A slot number outside the weapon's list is an ordinary "no", negative numbers included, so
// callers need not check the slot count first.
TEST(WeaponLookups, SlotQuery) {
    const Weapon none = WithSlots(1, {});
    const Weapon emptySlot = WithSlots(2, {{}, {106}});
    const Weapon two = WithSlots(3, {{101, 103}, {111}});
    for (int slot : {-1, 0, 1, 2})
        for (int kind = 100; kind <= 112; ++kind) EXPECT_FALSE(SlotAccepts(none, slot, kind)) << slot << " " << kind;
    // A slot that exists but lists no kinds refuses everything, and does not count as one that
    // takes anything.
    for (int kind = 100; kind <= 112; ++kind) EXPECT_FALSE(SlotAccepts(emptySlot, 0, kind)) << kind;
    EXPECT_TRUE(SlotAccepts(emptySlot, 1, 106));
    EXPECT_TRUE(SlotAccepts(two, 0, 101));
    EXPECT_TRUE(SlotAccepts(two, 0, 103));
    EXPECT_FALSE(SlotAccepts(two, 0, 102));
    // 111 belongs to slot 1 of this weapon. Asking slot 0 for it shows that the answer comes from
    // the one slot named and not from the weapon as a whole.
    EXPECT_FALSE(SlotAccepts(two, 0, 111));
    EXPECT_TRUE(SlotAccepts(two, 1, 111));
    // Slot 2 is one past the end of a weapon with two slots.
    EXPECT_FALSE(SlotAccepts(two, 2, 111));
}

TEST(WeaponLookups, AttachmentGroupsAndTheirBoundaries) {
    // These numbers are written as plain integers in catalogs and card ids, so inserting a kind in
    // the middle of the enum would change what existing data means.
    EXPECT_EQ(static_cast<int>(EquipType::sight_2x), 101);
    EXPECT_EQ(static_cast<int>(EquipType::woba), 111);
    // Both ends of the groups are listed: sights run from 101 to 105, suppressors from 106 to 107,
    // compensators from 108 to 110, and 111 is the only grip. 100 and 112 are the nearest
    // neighbours outside.
    const std::pair<int, EquipGroup> cases[] = {
        {100, EquipGroup::None},        {101, EquipGroup::Sight},       {105, EquipGroup::Sight},
        {106, EquipGroup::Suppressor},  {107, EquipGroup::Suppressor},  {108, EquipGroup::Compensator},
        {110, EquipGroup::Compensator}, {111, EquipGroup::Grip},        {112, EquipGroup::None},
        {0, EquipGroup::None},
    };
    for (auto [kind, group] : cases) EXPECT_EQ(EquipGroupOf(kind), group) << kind;
}

TEST(WeaponRecord, ConstructionSetsOnlyTheGivenFields) {
    const Weapon w(7, "名字", WeaponType::Sniper_Rifle, "介绍");
    EXPECT_EQ(w.weapon_id, 7);
    EXPECT_EQ(w.weapon_name, "名字");
    EXPECT_EQ(w.description, "介绍");
    EXPECT_EQ(w.weaponType, WeaponType::Sniper_Rifle);
    // The constructor takes no bullet type, so this is the default that a weapon built in code
    // keeps until someone sets it.
    EXPECT_EQ(w.bulletType, BulletType::mm45);
    EXPECT_EQ(w.damage_min + w.damage_max + w.valid_area + w.shot_frequence + w.bullet_num, 0);
    EXPECT_TRUE(w.equippments.empty());
}

// ---- The catalog file ----

const char* const kGoodWeapon = R"({"weapon_id": 12, "weapon_name": "赤隼", "description": "line one\nline two",
  "weaponType": "Sniper_Rifle", "bulletType": 7, "damage_min": -3, "damage_max": 2147483647,
  "valid_area": 800, "shot_frequence": 1, "bullet_num": 5,
  "equippments": [{"equippments_obj": []}, {"equippments_obj": [{"equipType": "woba"}, {"equipType": 104}]}]})";

// The sample mixes both spellings an enum may have, a name ("woba") and an integer (104), and uses
// the largest 32-bit value and a negative damage to show that numbers are neither clipped nor
// judged.
TEST(WeaponCatalogFile, KeepsListOrderAndEveryField) {
    const std::string text = std::string(R"({"weapons": [)") + kGoodWeapon +
                             R"(, {"weapon_id": 3, "weapon_name": "b", "description": "", "weaponType": 6,
        "bulletType": "mm45", "damage_min": 0, "damage_max": 0, "valid_area": 0, "shot_frequence": 0,
        "bullet_num": 0, "equippments": []}]})";
    const WeaponCatalogResult r = ParseWeaponCatalog(text, "weapons/catalog.json");
    ASSERT_TRUE(r.catalog) << r.error;
    EXPECT_TRUE(r.warnings.empty());
    ASSERT_EQ(r.catalog->weapons.size(), 2u);
    const Weapon& a = r.catalog->weapons[0];
    EXPECT_EQ(a.weapon_id, 12);
    EXPECT_EQ(a.weapon_name, "赤隼");
    EXPECT_EQ(a.description, "line one\nline two");
    EXPECT_EQ(a.weaponType, WeaponType::Sniper_Rifle);
    // 7 has no name among the bullet types, but any 32-bit integer is accepted and kept, hence the
    // comparison as an int.
    EXPECT_EQ(static_cast<int>(a.bulletType), 7);
    EXPECT_EQ(a.damage_min, -3);
    EXPECT_EQ(a.damage_max, 2147483647);
    EXPECT_EQ(a.valid_area, 800);
    EXPECT_EQ(a.shot_frequence, 1);
    EXPECT_EQ(a.bullet_num, 5);
    ASSERT_EQ(a.equippments.size(), 2u);
    EXPECT_TRUE(a.equippments[0].equippments_obj.empty());
    ASSERT_EQ(a.equippments[1].equippments_obj.size(), 2u);
    EXPECT_EQ(a.equippments[1].equippments_obj[0].equipType, EquipType::woba);
    // The file says 104, which counts up from sight_2x at 101: 102 is 3x, 103 is 4x and 104 is 6x.
    EXPECT_EQ(a.equippments[1].equippments_obj[1].equipType, EquipType::sight_6x);
    EXPECT_EQ(r.catalog->weapons[1].weapon_id, 3);
    EXPECT_EQ(r.catalog->weapons[1].weaponType, WeaponType::ThrowObject);
}

TEST(WeaponCatalogFile, RepeatedIdLoadsWithAWarning) {
    const std::string text = std::string(R"({"weapons": [)") + kGoodWeapon + "," + kGoodWeapon + "]}";
    const WeaponCatalogResult r = ParseWeaponCatalog(text, "c.json");
    ASSERT_TRUE(r.catalog) << r.error;
    // Only the later of the two is reported, by its index 1. Both stay in the list, where
    // FindWeapon would return the first.
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_NE(r.warnings[0].find("c.json: weapons[1] (id 12)"), std::string::npos) << r.warnings[0];
}

// The good weapon twice, the second one changed at `pointer`: set to `value`, or
// removed when `value` is discarded.
std::string Broken(const std::string& pointer, const engine::Json& value) {
    engine::Json good = engine::Json::parse(kGoodWeapon);
    engine::Json changed = good;
    const engine::Json::json_pointer at(pointer);
    // Removal goes through the parent: for "/equippments/0/equippments_obj" the parent is slot 0
    // and the erased key is "equippments_obj". Assignment creates a member that is not there yet,
    // which is how "/range" adds an unknown field.
    if (value.is_discarded())
        changed.at(at.parent_pointer()).erase(at.back());
    else
        changed[at] = value;
    // The untouched weapon comes first, so an error must name index 1 and not simply the first
    // entry.
    return engine::Json{{"weapons", {good, changed}}}.dump();
}

// A discarded value is distinct from JSON null, so the table can test a missing field and a field
// set to null separately. They give different messages.
const engine::Json kRemoved(engine::Json::value_t::discarded);

TEST(WeaponCatalogFile, MalformedFilesAreRejectedWithFileWeaponAndField) {
    struct Case {
        std::string text;
        std::string message;  // the error after "bad.json: "
    };
    // The id is part of the prefix only once it has been read. Cases that damage weapon_id itself
    // therefore expect "weapons[1]: " without it.
    const std::string w1 = "weapons[1] (id 12): ";
    // Columns count from 1. The text {"weapons": [ has 13 characters, so its error is at column
    // 14, just past the end. In the 1e400 case column 14 is where the number too large for a
    // double begins. 2147483648 and -2147483649 are each one step outside the 32-bit range.
    const Case cases[] = {
        {"{\"weapons\": [", "line 1, column 14: malformed JSON"},
        {"{\"weapons\": [1e400]}", "line 1, column 14: malformed JSON"},
        {"[]", "expected a JSON object {\"weapons\": [...]}"},
        {"{}", "\"weapons\": missing; expected a list of weapons"},
        {"{\"weapons\": {}}", "\"weapons\": expected a list of weapons"},
        {"{\"weapons\": [], \"extra\": 1}", "unknown member \"extra\"; expected weapons"},
        {"{\"weapons\": [3]}", "weapons[0]: expected a weapon {\"weapon_id\": ...}"},
        {Broken("/weapon_id", "12"), "weapons[1]: weapon_id: expected a 32-bit integer"},
        {Broken("/weapon_id", 2147483648LL), "weapons[1]: weapon_id: expected a 32-bit integer"},
        {Broken("/weapon_id", kRemoved), "weapons[1]: weapon_id: missing"},
        {Broken("/bullet_num", 5.5), w1 + "bullet_num: expected a 32-bit integer"},
        {Broken("/damage_min", -2147483649LL), w1 + "damage_min: expected a 32-bit integer"},
        {Broken("/weapon_name", nullptr), w1 + "weapon_name: expected a text"},
        {Broken("/description", kRemoved), w1 + "description: missing"},
        {Broken("/range", 1),
         w1 + "unknown field \"range\"; expected weapon_id, weapon_name, description, weaponType, bulletType, "
              "damage_min, damage_max, valid_area, shot_frequence, bullet_num, equippments"},
        {Broken("/weaponType", "Sniper"),
         w1 + "weaponType: unknown value \"Sniper\"; expected one of ShotGun, Sniper_Rifle, Assault_Rifle, HandGun, "
              "Shoot_Rifle, Auto_Rifle, ThrowObject or an integer"},
        {Broken("/bulletType", "mm7"),
         w1 + "bulletType: unknown value \"mm7\"; expected one of mm45, mm5_56, mm7_62, mm9, mm12 or an integer"},
        {Broken("/bulletType", true),
         w1 + "bulletType: expected one of mm45, mm5_56, mm7_62, mm9, mm12 or a 32-bit integer"},
        {Broken("/equippments", kRemoved), w1 + "equippments: missing"},
        {Broken("/equippments", engine::Json::object()),
         w1 + "equippments: expected a list of slots {\"equippments_obj\": [...]}"},
        {Broken("/equippments/0", engine::Json::array()),
         w1 + "equippments[0]: expected a slot {\"equippments_obj\": [...]}"},
        {Broken("/equippments/0/equippments_obj", kRemoved), w1 + "equippments[0].equippments_obj: missing"},
        {Broken("/equippments/0/equippments_obj", 101),
         w1 + "equippments[0].equippments_obj: expected a list of {\"equipType\": ...}"},
        {Broken("/equippments/1/equippments_obj/1/equipType", kRemoved),
         w1 + "equippments[1].equippments_obj[1].equipType: missing"},
        {Broken("/equippments/1/equippments_obj/0/equipType", "grip"),
         w1 + "equippments[1].equippments_obj[0].equipType: unknown value \"grip\"; expected one of sight_2x, "
              "sight_3x, sight_4x, sight_6x, sight_8x, xiaoyin_1, xiaoyin_2, buchang_1, buchang_2, buchang_3, woba "
              "or an integer"},
        {Broken("/equippments/1/equippments_obj/1/kind", 1),
         w1 + "equippments[1].equippments_obj[1]: unknown field \"kind\"; expected equipType"},
    };
    for (const Case& c : cases) {
        const WeaponCatalogResult r = ParseWeaponCatalog(c.text, "bad.json");
        EXPECT_FALSE(r.catalog) << c.text;
        // The parser's own explanation follows "malformed JSON"; every other message is whole.
        const std::string expected = "bad.json: " + c.message;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (c.message.ends_with("malformed JSON"))
            EXPECT_EQ(r.error.rfind(expected, 0), 0u) << r.error;
        else
            EXPECT_EQ(r.error, expected);
    }
}

}  // namespace
