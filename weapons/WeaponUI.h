#pragma once
// The weapon repository screen: seven category tabs with panels of weapon cards, the
// chosen weapon's model (turned by the RotateObjectDisplay on `weaponsContainer`),
// its name, bullet type and introduction, up to three attachment tabs for the
// weapon's slots, and attachment cards that fit attachments on the model. The back
// button returns to the menu scene.
//
// Everything is discovered once, when the screen is created. Which panel, tab and
// card is visible lives only in the visibility of the scene objects; which tab or
// card is on is the scene's toggle grouping. The screen reacts to toggles switched
// on and ignores them being switched off.
#include "app/UIBase.h"
#include "weapons/WeaponItemSO.h"

#include "engine/core/Handle.h"

#include <memory>
#include <span>
#include <vector>

class RotateObjectDisplay;
class Weapon_Card;

class WeaponUI : public UIBase {
public:
    static void Describe(engine::ClassBuilder<WeaponUI>& c);
    static constexpr int kCategoryCount = 7;
    static constexpr int kEquipTabCount = 3;
    static constexpr size_t kWeaponCardCapacity = 50;

    using Objects = std::vector<engine::Handle<engine::SceneObject>>;
    using Toggles = std::vector<engine::Handle<engine::Toggle>>;

    // ---- Set in the scene ----
    std::shared_ptr<const WeaponItemSO> weaponDataSO;
    Objects weaponCategories;                    // category panels 0 to 6
    Objects weaponObjectCategories = Objects(30);  // the models; the scene sets the length to the model count
    engine::Handle<engine::SceneObject> weaponsContainer;  // parent of every model
    Objects equipCategories = Objects(3);        // attachment tab objects
    Objects equipObjectCategories = Objects(5);  // attachment panels, one per tab
    Toggles toggles_weaponItem;                  // category tabs 0 to 6

    // ---- Filled when the screen is created ----
    std::span<const Weapon> weapons;           // the catalog's own list
    const Weapon* currentWeapon = nullptr;     // the weapon on show, in the catalog
    engine::Handle<engine::TextLabel> name_text;
    engine::Handle<engine::TextLabel> bullet_text;
    engine::Handle<engine::TextLabel> description_text;
    Toggles toggles_weapons;      // weapon cards in discovery order, at most 50
    Toggles toggles_equipItem;    // attachment tabs
    Toggles toggles_equippments;  // attachment cards in discovery order

    // Category tab `index` was switched on: shows its panel, hides the others.
    void weaponItemUpdate(int index);
    void HideAllWeapon();
    // Attachment tab `index` was switched on: shows its panel, hides the others.
    void ShowEquipItem(int index);
    // Shows exactly the cards of panel `index` whose kinds the weapon's slot `index` accepts.
    void ShowEquipItem_bujian(int index);
    // Shows `card` when slot `index` of the current weapon accepts its kind.
    void UpdateWeaponUI(engine::SceneObject* card, int index);
    void UpdateText();
    // The back button: switches to the menu scene.
    void LoadMain();

protected:
    void onCreate() override;
    void onEnabled() override;

private:
    void FindLabels();
    void BindCategoryTabs();
    void DiscoverWeaponCards();
    void TakeModels();
    void BindEquipTabs();
    void DiscoverEquipCards();
    void RegisterWithManager();

    void OnWeaponCard(engine::Handle<Weapon_Card> card);
    void OnEquipCard(engine::Handle<engine::SceneObject> card);
    // Calls `action` on this screen when `toggle` is switched on, while the screen lives.
    template <class F>
    void OnSwitchedOn(engine::Toggle& toggle, F action);

    std::shared_ptr<const WeaponItemSO> catalog_;  // keeps `weapons` alive
    engine::Handle<RotateObjectDisplay> turner_;
    engine::RoutineId switching_;
    bool opened_ = false;
};
