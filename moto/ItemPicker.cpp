/*
 * Shows one item at a time and lets the player buy it, choose it or start its level. `shown` is
 * the shared state: browsing changes it through show(), which redraws the labels and signs but
 * stores nothing. Only Select() writes the choice, and Buy() and Play() go through it, so a locked
 * item never becomes the stored choice here.
 */
#include "moto/ItemPicker.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "moto/Wallet.h"

#include <algorithm>

namespace moto {

namespace {
// Any other stored value counts as locked.
constexpr int kOwned = 3;
}

void ItemPicker::Describe(engine::ClassBuilder<ItemPicker>& c) {
    c.field("items", &ItemPicker::items)
        .field("names", &ItemPicker::names)
        .field("prices", &ItemPicker::prices)
        .field("scenes", &ItemPicker::scenes)
        .field("ownedKeyPrefix", &ItemPicker::ownedKeyPrefix)
        .field("choiceKeys", &ItemPicker::choiceKeys)
        .field("nameText", &ItemPicker::nameText)
        .field("priceText", &ItemPicker::priceText)
        .field("coinsText", &ItemPicker::coinsText)
        .field("lockedSign", &ItemPicker::lockedSign)
        .field("shopWindow", &ItemPicker::shopWindow)
        .method("Next", &ItemPicker::Next)
        .method("Previous", &ItemPicker::Previous)
        .method("Pick", &ItemPicker::Pick)
        .method("Select", &ItemPicker::Select)
        .method("Buy", &ItemPicker::Buy)
        .method("Play", &ItemPicker::Play);
}

int ItemPicker::count() const {
    // Prices are left out of the count, since an item without one is free.
    return static_cast<int>(std::max({items.size(), names.size(), scenes.size()}));
}

bool ItemPicker::IsOwned(int index) const {
    return engine().prefs().getInt(ownedKeyPrefix + std::to_string(index)) == kOwned;
}

int ItemPicker::PriceOf(int index) const {
    return index >= 0 && index < static_cast<int>(prices.size()) ? prices[index] : 0;
}

void ItemPicker::onFirstFrame() {
    // Only the first key is read back; Select() writes the same index to all of them. An index
    // outside the list falls back to item 0.
    const int stored = choiceKeys.empty() ? 0 : engine().prefs().getInt(choiceKeys.front());
    show(stored >= 0 && stored < count() ? stored : 0);
}

void ItemPicker::show(int index) {
    shown = index;
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (engine::SceneObject* o = items[i].get()) o->setActive(i == shown);
    const bool owned = IsOwned(shown);
    if (auto* t = nameText.get()) t->text = shown < static_cast<int>(names.size()) ? names[shown] : "";
    if (auto* t = priceText.get()) t->text = owned ? "" : std::to_string(PriceOf(shown));
    if (auto* o = lockedSign.get()) o->setActive(!owned);
}

void ItemPicker::Next() {
    if (count() > 0) show((shown + 1) % count());
}

void ItemPicker::Previous() {
    // count() is added first because % keeps a negative sign in C++: from item 0 of 4, (0 + 4 - 1)
    // % 4 gives 3.
    if (count() > 0) show((shown + count() - 1) % count());
}

void ItemPicker::Pick(int index) {
    if (index >= 0 && index < count()) show(index);
}

void ItemPicker::Select() {
    if (!IsOwned(shown)) return;
    for (const std::string& key : choiceKeys) engine().prefs().setInt(key, shown);
}

void ItemPicker::Buy() {
    // Buying an owned item just selects it, so it is not charged twice.
    if (IsOwned(shown)) {
        Select();
        return;
    }
    Wallet& wallet = engine().service<Wallet>();
    // Ownership is written only after the spend succeeds; a refusal leaves the item locked and the
    // choice unchanged.
    if (!wallet.spend(PriceOf(shown))) {
        if (auto* o = shopWindow.get()) o->setActive(true);
        return;
    }
    engine().prefs().setInt(ownedKeyPrefix + std::to_string(shown), kOwned);
    if (auto* t = coinsText.get()) t->text = std::to_string(wallet.balance());
    // The ownership key must be stored by now: show() reads it to clear the price and the locked
    // sign, and Select() does nothing without it.
    show(shown);
    Select();
}

void ItemPicker::Play() {
    if (!IsOwned(shown)) return;
    if (shown >= static_cast<int>(scenes.size())) {
        reportErrorf("has no scene for level {}", shown);
        return;
    }
    // Stored before the load, so that the new scene can read the choice from its start.
    Select();
    engine().loadScene(scenes[shown]);
}

}  // namespace moto
