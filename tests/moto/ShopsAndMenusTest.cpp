// The menu's pickers and shops, the run's pause and finish menus, the lightmap copier.
#include "MotoTestSupport.h"

#include "bike/LightmapBase.h"
#include "engine/ui/Ui.h"
#include "moto/ItemPicker.h"
#include "moto/Lightmaps.h"
#include "moto/RunMenu.h"

namespace mototest {
namespace {

class Pickers : public MotoTest {
protected:
    // Builds a picker of three items priced 0, 1000 and 2500. The object is activated last so that
    // the picker starts with all its fields filled, and the frame after that lets it read the
    // store. Tests must therefore store ownership and the current choice before calling this.
    moto::ItemPicker& MakePicker(const std::string& prefix, std::vector<std::string> keys) {
        engine::SceneObject* o = Make("Picker");
        o->setActive(false);
        picker = o->add<moto::ItemPicker>();
        for (const char* name : {"Item0", "Item1", "Item2"}) picker->items.push_back(Make(name)->handle());
        picker->names = {"A", "B", "C"};
        picker->prices = {0, 1000, 2500};
        // Ownership is stored per item under the prefix followed by the index, for example
        // "Bike2"; these tests store 3 for an owned item.
        picker->ownedKeyPrefix = prefix;
        // A choice is written to every key in this list, which is how one picker can serve both
        // the menu and the run.
        picker->choiceKeys = std::move(keys);
        picker->coinsText = Make("Coins")->add<engine::TextLabel>()->handle<engine::TextLabel>();
        picker->priceText = Make("Price")->add<engine::TextLabel>()->handle<engine::TextLabel>();
        picker->lockedSign = Make("Locked")->handle();
        shop = Make("ShopWindow");
        shop->setActive(false);
        picker->shopWindow = shop->handle();
        o->setActive(true);
        Frames(1);
        return *picker;
    }
    bool Shown(int i) { return picker->items[i]->activeSelf(); }
    moto::ItemPicker* picker = nullptr;
    engine::SceneObject* shop = nullptr;
};

// Item 1 has no stored ownership and is the locked one. The picker starts at 2, steps back to 1,
// then forward to 2 and round to 0.
TEST_F(Pickers, TheBikePickerShowsTheStoredBikeAndStoresAnOwnedChoice) {
    prefs().setInt("Bike0", 3);
    prefs().setInt("Bike2", 3);
    prefs().setInt("CurrentBike", 2);
    MakePicker("Bike", {"CurrentBike"});
    EXPECT_EQ(picker->shown, 2);
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(Shown(0));
    picker->Previous();
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(picker->lockedSign->activeSelf());
    EXPECT_EQ(picker->priceText->text, "1000");
    picker->Select();  // locked: not stored
    EXPECT_EQ(prefs().getInt("CurrentBike"), 2);
    picker->Next();
    picker->Next();  // round to the first
    EXPECT_EQ(picker->shown, 0);
    EXPECT_FALSE(picker->lockedSign->activeSelf());
    picker->Select();
    EXPECT_EQ(prefs().getInt("CurrentBike"), 0);
}

// The first purchase leaves 1200 - 1000 = 200 coins, which cannot cover the 2500 of the next item.
// The failed purchase must leave coins, ownership and choice as they were and only open the shop
// window.
TEST_F(Pickers, BuyingSpendsCoinsWhenTheyCoverThePriceAndOpensTheShopWhenNot) {
    prefs().setInt("DriveType0", 3);
    prefs().setInt("Coins", 1200);
    MakePicker("DriveType", {"CurrentDriveType", "SelectedDriveType"});
    picker->Next();
    picker->Buy();
    EXPECT_EQ(prefs().getInt("Coins"), 200);
    EXPECT_EQ(prefs().getInt("DriveType1"), 3);
    EXPECT_EQ(picker->coinsText->text, "200");
    // The untimed drive type reaches the run.
    EXPECT_EQ(prefs().getInt("SelectedDriveType"), 1);
    // Buying also selects: both choice keys hold 1 although Select was never called.
    EXPECT_EQ(prefs().getInt("CurrentDriveType"), 1);
    EXPECT_FALSE(shop->activeSelf());

    picker->Next();
    picker->Buy();
    EXPECT_EQ(prefs().getInt("Coins"), 200);
    EXPECT_FALSE(prefs().hasKey("DriveType2"));
    EXPECT_TRUE(shop->activeSelf());
    EXPECT_EQ(prefs().getInt("SelectedDriveType"), 1);
}

TEST_F(Pickers, AnOwnedLevelLoadsItsSceneAndALockedOneDoesNot) {
    engine.setBuildList({"scenes/startup.json", "scenes/menu.json"});
    prefs().setInt("Level0", 3);
    MakePicker("Level", {"CurrentLevel"});
    // Listed in the opposite order to the build list, so item 0 reaches "menu" only if the scene
    // is looked up by name and not by index.
    picker->scenes = {"menu", "startup"};
    picker->Next();
    picker->Play();
    // A requested scene is loaded during a frame. Without this one, the check that nothing was
    // loaded would pass even if Play had asked for the locked level.
    Frames(1);
    EXPECT_EQ(engine.activeScene()->name(), "Test");
    picker->Previous();
    picker->Play();
    Frames(1);
    EXPECT_EQ(engine.activeScene()->name(), "menu");
}

TEST_F(MotoTest, PauseStopsGameTimeAndEveryWayOutStartsItAgain) {
    engine.setBuildList({"scenes/startup.json", "scenes/menu.json"});
    engine::SceneObject* panel = Make("PausePanel");
    panel->setActive(false);
    auto* menu = Make("RunMenu")->add<moto::RunMenu>();
    menu->panel = panel->handle();
    menu->menuScene = "menu";
    menu->Pause();
    EXPECT_EQ(engine.time().timeScale, 0);
    EXPECT_TRUE(panel->activeSelf());
    menu->Resume();
    EXPECT_EQ(engine.time().timeScale, 1);
    EXPECT_FALSE(panel->activeSelf());
    menu->Pause();
    menu->Leave();
    // Checked before the new scene is in place. The time scale belongs to the engine and not to
    // the scene, so a 0 left behind would freeze the menu as well.
    EXPECT_EQ(engine.time().timeScale, 1);
    Frames(1);
    EXPECT_EQ(engine.activeScene()->name(), "menu");
}

// The copier finds the marker with its own id and pairs the renderers below both objects by their
// order. Reordering the children of either side changes which values are copied.
TEST_F(MotoTest, TheLightmapCopierCopiesFromMarkersOfItsIdChildByChild) {
    // Adds a child with its own index and scale, so that each copied value can be traced to the
    // child it came from.
    auto renderer = [&](engine::SceneObject* parent, int index, float scale) {
        auto* b = Make("Renderer", parent)->add<moto::BakedLighting>();
        b->lightmapIndex = index;
        b->lightmapScaleOffset = engine::Vec4(scale, scale, 0.5f, 0);
        return b;
    };
    engine::SceneObject* marker = Make("Marker");
    marker->add<LightmapBase>()->lightmapId = 7;
    renderer(marker, 2, 0.25f);
    renderer(marker, 3, 0.5f);
    engine::SceneObject* other = Make("OtherMarker");
    other->add<LightmapBase>()->lightmapId = 8;
    // The 9s would turn up in the copy if the id were ignored.
    renderer(other, 9, 9);

    engine::SceneObject* copy = Make("Copy");
    // Kept inactive until all three children exist, because the copying happens once the object is
    // active.
    copy->setActive(false);
    copy->add<moto::LightmapCopier>()->lightmapId = 7;
    // Starts at -1, which no marker child uses, so an untouched renderer can be told from a copied
    // one.
    auto* first = renderer(copy, -1, 1);
    auto* second = renderer(copy, -1, 1);
    auto* extra = renderer(copy, -1, 1);
    copy->setActive(true);
    Frames(1);
    EXPECT_EQ(first->lightmapIndex, 2);
    EXPECT_EQ(first->lightmapScaleOffset, engine::Vec4(0.25f, 0.25f, 0.5f, 0));
    EXPECT_EQ(second->lightmapIndex, 3);
    EXPECT_EQ(extra->lightmapIndex, -1);  // the marker has no third renderer
}

}  // namespace
}  // namespace mototest
