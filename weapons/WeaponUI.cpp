/*
 * Runs the weapon screen: creation collects cards, tabs and models from the scene and binds their
 * toggles, and from then on the toggles drive everything. Choosing a weapon card swaps the model,
 * stores the weapon in `currentWeapon`, and fires attachment tab 0, which refills that tab's panel
 * from the weapon's slots. Choosing an attachment card goes to the RotateObjectDisplay instead and
 * leaves `currentWeapon` alone. Scene objects are held through handles that are tested before use,
 * so a missing piece is reported or passed over and the rest still works.
 */
#include "weapons/WeaponUI.h"

#include "app/UIManager.h"
#include "engine/core/ClassRegistry.h"
#include "engine/ui/BindClick.h"
#include "weapons/RotateObjectDisplay.h"
#include "weapons/Weapon_Card.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"

#include <string>

namespace {

// "Weapons/Viewport/Content/Weapon_item1" to "...7": the lists of weapon cards.
constexpr const char* kCardListPath = "Weapons/Viewport/Content/Weapon_item";

// An empty handle is passed over in silence, so callers can run through lists with gaps in them.
void SetActive(const engine::Handle<engine::SceneObject>& o, bool on) {
    if (engine::SceneObject* p = o.get()) p->setActive(on);
}

}  // namespace

template <class F>
void WeaponUI::OnSwitchedOn(engine::Toggle& toggle, F action) {
    // The listener holds a handle instead of `this`: the toggle may outlive the screen, and
    // `get()` then gives null and the action is skipped. `action` is copied into the listener, so
    // what it captures must stay valid by itself, such as an index or a handle.
    toggle.onValueChanged.add([screen = handle<WeaponUI>(), action](bool on) {
        if (!on) return;
        if (WeaponUI* s = screen.get()) action(*s);
    });
}

// ---- Creation ----

void WeaponUI::onCreate() {
    RegisterWithManager();
    FindLabels();
    BindClick(*this, FindUnder<engine::Button>("Button"), &WeaponUI::LoadMain);

    // This second reference keeps the list alive even if the public `weaponDataSO` is reassigned;
    // `weapons` is only a view into it, and `currentWeapon` points there too.
    catalog_ = weaponDataSO;
    if (catalog_)
        weapons = catalog_->weapons;
    else
        reportError(".weaponDataSO is not set; no weapon can be shown");
    if (RotateObjectDisplay* turner = weaponsContainer ? weaponsContainer->get<RotateObjectDisplay>() : nullptr)
        turner_ = turner->handle<RotateObjectDisplay>();
    // One message covers two causes: no container at all, or a container without the component.
    // Later uses of `turner_` test it, so the screen works on without turning.
    if (!turner_)
        reportErrorf(".weaponsContainer {}; models are not turned and attachments not fitted",
                     weaponsContainer ? "has no RotateObjectDisplay" : "is not set");

    BindCategoryTabs();
    // The panels start hidden and stay so until a category tab is switched on.
    for (int i = 0; i < kCategoryCount; ++i) {
        if (static_cast<size_t>(i) < weaponCategories.size() && weaponCategories[i])
            weaponCategories[i]->setActive(false);
        else
            reportErrorf(".weaponCategories[{}] is missing", i);
    }
    DiscoverWeaponCards();
    TakeModels();
    BindEquipTabs();
    DiscoverEquipCards();
}

// A screen placed in the scene (not made by the manager from its template) still
// closes through the manager, so it joins the manager's list as a made one would.
void WeaponUI::RegisterWithManager() {
    UIManager* manager = UIManager::Current(*this);
    // The lookup is by object name, so a screen whose name the manager already knows is not
    // adopted again.
    if (!manager || manager->Find(object().name())) return;
    manager->Adopt(this);
}

void WeaponUI::FindLabels() {
    FindInScene(name_text, "Name");
    FindInScene(bullet_text, "Bullet");
    FindInScene(description_text, "Intro");
}

void WeaponUI::BindCategoryTabs() {
    for (int i = 0; i < kCategoryCount; ++i) {
        // A list that is too short and an entry that is empty both end up as null here and give
        // the same report.
        engine::Toggle* tab = static_cast<size_t>(i) < toggles_weaponItem.size() ? toggles_weaponItem[i].get() : nullptr;
        if (!tab) {
            reportErrorf(".toggles_weaponItem[{}] is missing", i);
            continue;
        }
        // `i` is captured by value because the listener runs long after the loop has ended.
        OnSwitchedOn(*tab, [i](WeaponUI& s) { s.weaponItemUpdate(i); });
    }
}

// Cards are numbered across the seven lists in list order, then child order; a
// missing list is passed over and a child without a toggle (a heading) takes no number.
void WeaponUI::DiscoverWeaponCards() {
    toggles_weapons.clear();
    for (int j = 1; j <= kCategoryCount; ++j) {
        // List names count from 1 while category indices count from 0: category 0 has its cards
        // under "Weapon_item1".
        engine::SceneObject* list = object().findPath(kCardListPath + std::to_string(j));
        if (!list) continue;
        for (size_t c = 0; c < list->childCount(); ++c) {
            engine::SceneObject* child = list->child(c);
            engine::Toggle* toggle = child->get<engine::Toggle>();
            if (!toggle) continue;
            // With 50 cards taken, the 51st is reported and left unbound. The loop goes on, so
            // every surplus card gets its own message.
            if (toggles_weapons.size() == kWeaponCardCapacity) {
                reportErrorf("more than {} weapon cards; {} is not used", kWeaponCardCapacity, child->path());
                continue;
            }
            // A card without the component still takes its number and is bound with an empty
            // handle, on which OnWeaponCard returns at once.
            engine::Handle<Weapon_Card> card;
            if (Weapon_Card* wc = child->get<Weapon_Card>())
                card = wc->handle<Weapon_Card>();
            else
                reportErrorf("weapon card {} has no Weapon_Card; choosing it does nothing", child->path());
            toggles_weapons.push_back(toggle->handle<engine::Toggle>());
            OnSwitchedOn(*toggle, [card](WeaponUI& s) { s.OnWeaponCard(card); });
        }
    }
}

void WeaponUI::TakeModels() {
    engine::SceneObject* container = weaponsContainer.get();
    if (!container) {
        reportError(".weaponsContainer is not set; no model is shown");
        return;
    }
    if (container->childCount() != weaponObjectCategories.size())
        reportErrorf(".weaponsContainer has {} models but weaponObjectCategories has {} entries",
                     container->childCount(), weaponObjectCategories.size());
    // The list keeps the length set in the scene and its entries are overwritten by child order.
    // With 30 entries and 28 children, entries 28 and 29 become null; children past the length are
    // not taken.
    for (size_t i = 0; i < weaponObjectCategories.size(); ++i)
        weaponObjectCategories[i] = i < container->childCount() ? container->child(i)->handle() : nullptr;
}

void WeaponUI::BindEquipTabs() {
    // Filled with nulls first so that position `l` stays tab `l` even when an earlier tab is
    // missing; OnWeaponCard compares these positions with slot numbers.
    toggles_equipItem.assign(kEquipTabCount, nullptr);
    for (int l = 0; l < kEquipTabCount; ++l) {
        engine::SceneObject* tab = static_cast<size_t>(l) < equipCategories.size() ? equipCategories[l].get() : nullptr;
        engine::Toggle* toggle = tab ? tab->get<engine::Toggle>() : nullptr;
        if (!toggle) {
            reportErrorf(".equipCategories[{}] {}", l, tab ? "has no Toggle" : "is missing");
            continue;
        }
        toggles_equipItem[l] = toggle->handle<engine::Toggle>();
        OnSwitchedOn(*toggle, [l](WeaponUI& s) { s.ShowEquipItem(l); });
    }
}

void WeaponUI::DiscoverEquipCards() {
    toggles_equippments.clear();
    for (const auto& panel : equipObjectCategories) {
        if (!panel) continue;
        for (size_t c = 0; c < panel->childCount(); ++c) {
            engine::SceneObject* child = panel->child(c);
            engine::Toggle* toggle = child->get<engine::Toggle>();
            if (!toggle) continue;
            toggles_equippments.push_back(toggle->handle<engine::Toggle>());
            // The card is bound by its object, so a missing Weapon_Card is reported when the card
            // is chosen, not here.
            OnSwitchedOn(*toggle, [card = child->handle()](WeaponUI& s) { s.OnEquipCard(card); });
        }
    }
}

// The screen opens on the first weapon card, as if it had been switched on; the
// card's own toggle keeps its state.
void WeaponUI::onEnabled() {
    if (opened_) return;
    // Set before the check below, so a screen without cards reports it once and not each time it
    // is enabled.
    opened_ = true;
    if (toggles_weapons.empty() || !toggles_weapons[0]) {
        reportErrorf("no weapon card found under \"{}1\" to \"{}{}\"; nothing is shown", kCardListPath, kCardListPath,
                     kCategoryCount);
        return;
    }
    // Firing the event reaches OnWeaponCard through the listener bound in DiscoverWeaponCards, so
    // creation must have run first.
    toggles_weapons[0]->onValueChanged.fire(true);
}

// ---- Selection ----

void WeaponUI::weaponItemUpdate(int index) {
    // An index that matches no panel hides them all.
    for (size_t q = 0; q < weaponCategories.size(); ++q) SetActive(weaponCategories[q], static_cast<int>(q) == index);
}

void WeaponUI::HideAllWeapon() {
    for (const auto& model : weaponObjectCategories) SetActive(model, false);
}

void WeaponUI::OnWeaponCard(engine::Handle<Weapon_Card> handle) {
    Weapon_Card* card = handle.get();
    if (!card) return;
    engine().log().info("Weapon ID: " + std::to_string(card->weapon_id));
    const Weapon* weapon = FindWeapon(weapons, card->weapon_id);
    if (!weapon) {
        // The screen stays as it was: the previous model, texts and tabs.
        reportErrorf("finds no weapon with id {} in the weapon catalog (card {})", card->weapon_id,
                     card->object().path());
        return;
    }
    if (RotateObjectDisplay* turner = turner_.get()) turner->weaponObject = card->weapon_object;
    HideAllWeapon();
    card->ShowWeapon();
    // Must be set before tab 0 is fired below, since UpdateWeaponUI reads it to decide which cards
    // fit.
    currentWeapon = weapon;
    // A tab is visible when the weapon has a slot of the same number: with two slots, tabs 0 and 1
    // show and tab 2 is hidden.
    for (size_t i = 0; i < toggles_equipItem.size(); ++i)
        if (engine::Toggle* tab = toggles_equipItem[i].get()) tab->object().setActive(i < weapon->equippments.size());
    // Tab 0 is refreshed even when the weapon has no slot and the tab is hidden.
    if (engine::Toggle* first = toggles_equipItem.empty() ? nullptr : toggles_equipItem[0].get())
        first->onValueChanged.fire(true);
    UpdateText();
}

void WeaponUI::ShowEquipItem(int index) {
    engine().log().info(std::to_string(index));
    for (size_t q = 0; q < equipObjectCategories.size(); ++q) {
        // There can be more panels than tabs (5 and 3 by default); the loop covers them all, so
        // the surplus ones are hidden as well.
        SetActive(equipObjectCategories[q], static_cast<int>(q) == index);
        if (static_cast<int>(q) == index) ShowEquipItem_bujian(index);
    }
}

void WeaponUI::ShowEquipItem_bujian(int index) {
    engine::SceneObject* panel = index >= 0 && static_cast<size_t>(index) < equipObjectCategories.size()
                                     ? equipObjectCategories[index].get()
                                     : nullptr;
    if (!panel) {
        reportErrorf(".equipObjectCategories[{}] is missing", index);
        return;
    }
    for (size_t c = 0; c < panel->childCount(); ++c) {
        engine::SceneObject* card = panel->child(c);
        // Each card is hidden first because UpdateWeaponUI only ever switches a card on; a card
        // left visible for the last weapon would otherwise remain.
        card->setActive(false);
        UpdateWeaponUI(card, index);
    }
}

void WeaponUI::UpdateWeaponUI(engine::SceneObject* card, int index) {
    if (!card || !currentWeapon) return;
    // A slot the weapon lacks, or one with no accepted kinds, leaves the card as the caller set
    // it, that is, hidden. For a weapon with one slot, index 1 stops here.
    if (index < 0 || static_cast<size_t>(index) >= currentWeapon->equippments.size() ||
        currentWeapon->equippments[index].equippments_obj.empty())
        return;
    Weapon_Card* kind = card->get<Weapon_Card>();
    if (!kind) {
        reportErrorf("attachment card {} has no Weapon_Card", card->path());
        return;
    }
    if (SlotAccepts(*currentWeapon, index, kind->weapon_id)) card->setActive(true);
}

void WeaponUI::OnEquipCard(engine::Handle<engine::SceneObject> card) {
    engine::SceneObject* o = card.get();
    Weapon_Card* kind = o ? o->get<Weapon_Card>() : nullptr;
    if (!kind) {
        // A card object that no longer exists is ignored quietly; only an existing one without the
        // component is reported.
        if (o) reportErrorf("attachment card {} has no Weapon_Card", o->path());
        return;
    }
    if (RotateObjectDisplay* turner = turner_.get()) turner->ShowBujian(kind->weapon_id);
}

void WeaponUI::UpdateText() {
    // Before the first successful choice there is no weapon, and the labels keep their scene text.
    if (!currentWeapon) return;
    if (name_text) name_text->text = currentWeapon->weapon_name;
    if (description_text) description_text->text = currentWeapon->description;
    // A bullet type without a text (a throwable) shows no calibre.
    if (bullet_text) bullet_text->text = BulletText(currentWeapon->bulletType).value_or("");
}

void WeaponUI::LoadMain() {
    // A second press while the switch runs would start a second load of the menu.
    if (isRoutineRunning(switching_)) return;
    // The id is kept because the check above uses it to see whether the switch is still running.
    switching_ = startRoutine(LoadSceneAsync(1));
}

// Only what the scene supplies is registered as a field; the members filled during creation are
// left out.
void WeaponUI::Describe(engine::ClassBuilder<WeaponUI>& c) {
    c.field("weaponDataSO", &WeaponUI::weaponDataSO)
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
}
