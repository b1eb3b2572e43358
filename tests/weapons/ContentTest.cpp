// The shipped catalog and weapon-repository scene meet what the screen and the
// viewer rely on.
#include "weapons/RotateObjectDisplay.h"
#include "weapons/WeaponItemSO.h"
#include "weapons/WeaponUI.h"
#include "weapons/Weapon_Card.h"

#include "game/GameClasses.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The macro is a string literal joined to "/assets" at compile time, so the tests do not depend on
// the directory they are run from.
const std::filesystem::path kAssets = BATTLEFALL_SOURCE_DIR "/assets";

TEST(WeaponContent, CatalogCoversEveryCategorySlotCountAndAttachmentKind) {
    // The first argument is the file to open, the second the name used in messages.
    const WeaponCatalogResult r = LoadWeaponCatalog(kAssets / "weapons/catalog.json", "weapons/catalog.json");
    ASSERT_TRUE(r.catalog) << r.error;
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    const auto& weapons = r.catalog->weapons;
    EXPECT_GE(weapons.size(), 12u);
    // Sets drop repeats, so comparing them with full lists below demands that each value occurs at
    // least once and that no other value occurs.
    std::set<int> types, slotCounts, kinds;
    for (const Weapon& w : weapons) {
        types.insert(static_cast<int>(w.weaponType));
        slotCounts.insert(static_cast<int>(w.equippments.size()));
        EXPECT_LE(w.equippments.size(), 3u) << w.weapon_name << ": only three attachment tabs";
        for (const Equippment& slot : w.equippments)
            for (const Equippment_object& k : slot.equippments_obj) kinds.insert(static_cast<int>(k.equipType));
    }
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(slotCounts, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(kinds, (std::set<int>{101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111}));
}

TEST(WeaponContent, SceneLoadsCleanlyAndEveryCardAndModelFits) {
    engine::Engine e(kAssets);
    e.log().setStderr(false);
    RegisterGameClasses(e.classes());
    // The next line loads by index 3, which needs at least four entries.
    ASSERT_GE(e.buildList().size(), 4u);  // the four of the main flow, then scenes loaded by name
    ASSERT_TRUE(e.loadSceneNow(3));
    e.frame(1.0 / 60);
    // Anything above plain information fails here, whether it was logged while loading or during
    // the first frame.
    for (const engine::LogLine& l : e.log().lines()) EXPECT_EQ(l.level, engine::LogLevel::Info) << l.text;

    WeaponUI* ui = e.findComponent<WeaponUI>();
    ASSERT_TRUE(ui);
    ASSERT_TRUE(ui->weaponsContainer);
    EXPECT_EQ(ui->weaponObjectCategories.size(), ui->weaponsContainer->childCount());
    ASSERT_GE(ui->toggles_weapons.size(), 1u);
    EXPECT_LE(ui->toggles_weapons.size(), WeaponUI::kWeaponCardCapacity);

    // Every weapon has exactly one card, whose model carries the nodes its slots need.
    std::set<int> carded;
    for (const auto& toggle : ui->toggles_weapons) {
        const Weapon_Card* card = toggle->object().get<Weapon_Card>();
        ASSERT_TRUE(card) << toggle->object().path();
        const Weapon* w = FindWeapon(ui->weapons, card->weapon_id);
        ASSERT_TRUE(w) << toggle->object().path() << " has id " << card->weapon_id;
        // insert reports false for an id already seen. Together with the final size comparison
        // this shows that each weapon has a card: every card's id was found in the list, none
        // repeats, and the counts agree.
        EXPECT_TRUE(carded.insert(card->weapon_id).second) << "a second card for " << w->weapon_name;
        ASSERT_TRUE(card->weapon_object) << w->weapon_name;
        EXPECT_EQ(card->weapon_object->parent(), ui->weaponsContainer.get()) << w->weapon_name;
        for (const Equippment& slot : w->equippments)
            for (const Equippment_object& k : slot.equippments_obj) {
                const int kind = static_cast<int>(k.equipType);
                const EquipGroup group = EquipGroupOf(kind);
                // The last branch also catches a kind without a group. The catalog test above
                // keeps shipped kinds within 101 to 111, so only grips get there.
                const char* node = group == EquipGroup::Sight        ? "01miaozhun"
                                   : group == EquipGroup::Suppressor ? "02xiaoying"
                                   : group == EquipGroup::Compensator ? "03buchang"
                                                                       : "04Grip1";
                // Sights are separate children chosen by number, so 104 uses child 3 and needs
                // four children. The other groups need just one child, whichever kind is fitted.
                const size_t needed = group == EquipGroup::Sight ? static_cast<size_t>(kind - 100) : 1;
                const engine::SceneObject* n = card->weapon_object->childNamed(node);
                ASSERT_TRUE(n) << w->weapon_name << " has no " << node;
                EXPECT_GE(n->childCount(), needed) << w->weapon_name << " " << node;
            }
    }
    EXPECT_EQ(carded.size(), ui->weapons.size());

    // Each attachment panel has a card for every kind, so any slot's kinds can show.
    ASSERT_EQ(ui->equipObjectCategories.size(), 3u);
    for (const auto& panel : ui->equipObjectCategories) {
        ASSERT_TRUE(panel);
        std::set<int> kinds;
        for (size_t i = 0; i < panel->childCount(); ++i) {
            const Weapon_Card* card = panel->child(i)->get<Weapon_Card>();
            ASSERT_TRUE(card) << panel->child(i)->path();
            // On these panels weapon_id holds an attachment kind, not a weapon's id.
            kinds.insert(card->weapon_id);
        }
        // Eleven different integers with smallest 101 and largest 111 can only be the complete
        // range.
        EXPECT_EQ(kinds.size(), 11u);
        EXPECT_EQ(*kinds.begin(), 101);
        EXPECT_EQ(*kinds.rbegin(), 111);
    }
    // The pointer refers to an element of the screen's own list, so replacing or growing that list
    // would leave it dangling.
    EXPECT_EQ(ui->currentWeapon, &ui->weapons[0]);
}

}  // namespace
