#pragma once
// A picker of the motorbike menu with its shop: shows one item of a list at a time
// (a bike, a drive type, a level), says whether it is owned, buys a locked one with
// coins and stores the choice. Item i is owned when the integer under
// `ownedKeyPrefix` + i reads 3; the first item is owned by the menu's first-run
// seeding. The choice is stored under every key of `choiceKeys`, so that a reader
// of another key (the run's drive type) sees it too.
#include "engine/core/Component.h"
#include "engine/ui/Ui.h"

#include <string>
#include <vector>

namespace moto {

class ItemPicker : public engine::Component {
public:
    // What is shown of each item: its object (shown only while picked), its name and
    // its price in coins (an item past the list of prices is free).
    std::vector<engine::Handle<engine::SceneObject>> items;
    std::vector<std::string> names;
    std::vector<int> prices;
    // Scene names of levels: Play() loads the picked one. Empty for other pickers.
    std::vector<std::string> scenes;
    std::string ownedKeyPrefix = "Bike";
    std::vector<std::string> choiceKeys{"CurrentBike"};

    engine::Handle<engine::TextLabel> nameText;
    engine::Handle<engine::TextLabel> priceText;   // the price of a locked item, else empty
    engine::Handle<engine::TextLabel> coinsText;   // rewritten after a purchase
    engine::Handle<engine::SceneObject> lockedSign;  // shown while a locked item is picked
    engine::Handle<engine::SceneObject> shopWindow;  // shown when the coins do not cover a price

    int shown = 0;  // the picked item

    int count() const;
    bool IsOwned(int index) const;
    int PriceOf(int index) const;

    void Next();
    void Previous();
    // Shows item `index` (one past the list or more: nothing happens).
    void Pick(int index);
    // Stores the picked item as the choice when it is owned.
    void Select();
    // Buys the picked item when locked and the coins cover its price (then selects it);
    // shows `shopWindow` when they do not.
    void Buy();
    // Selects the picked level and loads its scene; a locked level is not loaded.
    void Play();

    static void Describe(engine::ClassBuilder<ItemPicker>& c);

protected:
    void onFirstFrame() override;

private:
    void show(int index);
};

}  // namespace moto
