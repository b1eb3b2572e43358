/*
 * Runs the weapon screen inside a real engine, over an assets folder generated for each fixture
 * test. The builder functions turn a layout of cards into scene JSON, and the fixture writes that
 * JSON and the catalog to disk before it creates the engine. A test then opens the scene, switches
 * toggles, runs a frame after each switch, and reads labels, visibility and the log back from the
 * live scene. Expected values depend on card ids, model indexes and catalog entries agreeing, so
 * these have to be changed together. The last test builds its own smaller folder, because there
 * the scene load has to fail.
 */
#include "engine/json/Json.h"
#include "weapons/RotateObjectDisplay.h"
#include "weapons/WeaponUI.h"
#include "weapons/Weapon_Card.h"

#include "app/UIManager.h"
#include "game/GameClasses.h"

#include "engine/core/Engine.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Json;
using engine::SceneObject;

// A weapon card of the test scene; `id` is its catalog id, `model` the index of its model.
struct Card {
    std::string name;
    int id = 0;
    int model = 0;
    // Without a toggle the card becomes a bare named object with neither Weapon_Card nor picture,
    // so its id and model go unused.
    bool toggle = true;  // false: a heading without a toggle
};

struct Layout {
    // The braces give seven empty lists: an int does not convert implicitly to a list of cards, so
    // 7 is taken as the size.
    std::vector<std::vector<Card>> lists{7};  // list j is lists[j - 1]
    // Counts from 1 like the list names, so 0 means that no list is moved.
    int missingList = 0;                      // this list is not where the screen looks for cards
};

// Lists 5 to 7 stay empty. The heading stands before Card1, so the first card is not the first
// child of its list. Id 99 is absent from the catalog on purpose, for the test of an unknown
// weapon.
Layout DefaultLayout() {
    Layout l;
    l.lists[0] = {{"Title", 0, 0, false}, {"Card1", 1, 0}, {"Card2", 2, 1}};
    l.lists[1] = {{"Card3", 3, 2}};
    l.lists[2] = {{"Card4", 4, 3}};
    l.lists[3] = {{"Card5", 99, 0}};
    return l;
}

// Slot kinds per weapon: 1 two slots, 2 none, 3 (bullet type 7) one, 4 three.
const char* const kCatalog = R"({"weapons": [
  {"weapon_id": 1, "weapon_name": "Rifle A", "description": "rifle intro", "weaponType": "Assault_Rifle",
   "bulletType": "mm5_56", "damage_min": 1, "damage_max": 2, "valid_area": 3, "shot_frequence": 4, "bullet_num": 30,
   "equippments": [{"equippments_obj": [{"equipType": "sight_2x"}, {"equipType": "sight_4x"}]},
                   {"equippments_obj": [{"equipType": "xiaoyin_1"}, {"equipType": "buchang_1"}]}]},
  {"weapon_id": 2, "weapon_name": "Pistol", "description": "pistol intro", "weaponType": "HandGun",
   "bulletType": "mm9", "damage_min": 1, "damage_max": 2, "valid_area": 3, "shot_frequence": 4, "bullet_num": 12,
   "equippments": []},
  {"weapon_id": 3, "weapon_name": "Odd", "description": "odd intro", "weaponType": "ShotGun",
   "bulletType": 7, "damage_min": 1, "damage_max": 2, "valid_area": 3, "shot_frequence": 4, "bullet_num": 5,
   "equippments": [{"equippments_obj": [{"equipType": "woba"}]}]},
  {"weapon_id": 4, "weapon_name": "Sniper", "description": "sniper intro", "weaponType": "Sniper_Rifle",
   "bulletType": "mm7_62", "damage_min": 1, "damage_max": 2, "valid_area": 3, "shot_frequence": 4, "bullet_num": 5,
   "equippments": [{"equippments_obj": [{"equipType": 101}, {"equipType": 102}, {"equipType": 103},
                                        {"equipType": 104}, {"equipType": 105}]},
                   {"equippments_obj": [{"equipType": "xiaoyin_2"}, {"equipType": "buchang_2"},
                                        {"equipType": "buchang_3"}]},
                   {"equippments_obj": [{"equipType": "woba"}]}]}
]})";

// A card's model index must stay below this, and the strings compared with models() have this many
// digits.
constexpr int kModels = 4;
const std::string kUi = "Canvas/WeaponUI/";
const std::string kContent = kUi + "Weapons/Viewport/Content/";

// The extra braces keep "components" an array of one object, which CardObject relies on when it
// appends a second component.
Json Toggled(const std::string& name) {
    return {{"name", name}, {"components", {{{"class", "Toggle"}}}}};
}

// An attachment or weapon card: a toggle, a Weapon_Card and the child "Image".
Json CardObject(const std::string& name, int id, const Json& model) {
    Json card = Toggled(name);
    // Attachment cards use the same component as weapon cards: weapon_id then holds the attachment
    // kind, such as 101, and the model is null.
    card["components"].push_back({{"class", "Weapon_Card"}, {"weapon_id", id}, {"weapon_object", model},
                                  {"weapon_image", "Sprites/card_" + name}});
    // The picture starts without a sprite, so a sprite found there later was put there by the
    // running screen.
    card["children"] = {{{"name", "Image"}, {"components", {{{"class", "Picture"}}}}}};
    return card;
}

// Builds objects and the paths that point at them side by side. The screen gets its references as
// path lists, so a name changed in one place must change in the other.
Json WeaponScene(const Layout& layout) {
    Json lists = Json::array(), panels = Json::array(), tabs = Json::array(), equipTabs = Json::array();
    Json categoryPaths = Json::array(), tabPaths = Json::array(), equipTabPaths = Json::array(),
         panelPaths = Json::array(), modelPaths = Json::array();
    for (int j = 1; j <= 7; ++j) {
        // The suffix goes into the object's name and into its weaponCategories path, so that
        // reference still resolves. With missingList 2, a search for the plain name Weapon_item2
        // is what finds nothing.
        const std::string name = "Weapon_item" + std::to_string(j) + (j == layout.missingList ? "_elsewhere" : "");
        Json list = {{"name", name}, {"children", Json::array()}};
        for (const Card& c : layout.lists[j - 1])
            list["children"].push_back(c.toggle ? CardObject(c.name, c.id, "WeaponsContainer/Model" +
                                                                                std::to_string(c.model))
                                                 : Json{{"name", c.name}});
        lists.push_back(list);
        categoryPaths.push_back(kContent + name);
        tabs.push_back(Toggled("Tab" + std::to_string(j)));
        tabPaths.push_back(kUi + "Tabs/Tab" + std::to_string(j));
    }
    // Every panel gets the same eleven kinds, 33 cards in all. Counted across panels from 0, a
    // card's index is (p - 1) * 11 + (kind - 101), so Kind101 of Panel2 is number 11.
    for (int p = 1; p <= 3; ++p) {
        Json panel = {{"name", "Panel" + std::to_string(p)}, {"children", Json::array()}};
        for (int kind = 101; kind <= 111; ++kind)
            panel["children"].push_back(CardObject("Kind" + std::to_string(kind), kind, nullptr));
        panels.push_back(panel);
        panelPaths.push_back(kUi + "EquipPanels/Panel" + std::to_string(p));
        equipTabs.push_back(Toggled("Equip" + std::to_string(p)));
        equipTabPaths.push_back(kUi + "EquipTabs/Equip" + std::to_string(p));
    }
    Json models = Json::array();
    for (int m = 0; m < kModels; ++m) {
        // Makes a node whose children are called after it with an index, such as 02xiaoying_0. The
        // attachment test looks these pieces up by path.
        auto node = [](const std::string& name, int children) {
            Json n = {{"name", name}, {"children", Json::array()}};
            for (int i = 0; i < children; ++i) n["children"].push_back({{"name", name + "_" + std::to_string(i)}});
            return n;
        };
        models.push_back({{"name", "Model" + std::to_string(m)},
                          {"children", {node("01miaozhun", 5), node("02xiaoying", 1), node("03buchang", 1),
                                        node("04Grip1", 1)}}});
        modelPaths.push_back("WeaponsContainer/Model" + std::to_string(m));
    }
    // The label starts as "-", so neither a text the screen sets nor an emptied label can be
    // mistaken for the initial state.
    auto text = [](const std::string& name) {
        return Json{{"name", name}, {"components", {{{"class", "TextLabel"}, {"text", "-"}}}}};
    };
    Json screen = {
        {"name", "WeaponUI"},
        {"components",
         {{{"class", "WeaponUI"},
           {"weaponDataSO", "catalog.json"},
           {"weaponCategories", categoryPaths},
           {"weaponObjectCategories", modelPaths},
           {"weaponsContainer", "WeaponsContainer"},
           {"equipCategories", equipTabPaths},
           {"equipObjectCategories", panelPaths},
           {"toggles_weaponItem", tabPaths}}}},
        {"children",
         {{{"name", "Button"}, {"components", {{{"class", "Button"}}}}},
          {{"name", "Tabs"}, {"children", tabs}},
          {{"name", "Weapons"},
           {"children", {{{"name", "Viewport"}, {"children", {{{"name", "Content"}, {"children", lists}}}}}}}},
          text("Name"),
          text("Bullet"),
          text("Intro"),
          {{"name", "EquipTabs"}, {"children", equipTabs}},
          {{"name", "EquipPanels"}, {"children", panels}}}}};
    // The models hang under a root object beside the canvas, which is why their paths start at
    // WeaponsContainer and not at kUi.
    return {{"objects",
             {{{"name", "UIManager"}, {"components", {{{"class", "UIManager"}}}}},
              {{"name", "Canvas"}, {"components", {{{"class", "Canvas"}}}}, {"children", {screen}}},
              {{"name", "WeaponsContainer"}, {"components", {{{"class", "RotateObjectDisplay"}}}},
               {"children", models}}}}};
}

// An assets folder of its own: the catalog, the weapon scene (build index 3) and a
// menu scene (build index 1).
struct Screen : ::testing::Test {
    // The default argument lets TEST_F construct the fixture without arguments, while a derived
    // fixture can pass another layout.
    explicit Screen(const Layout& layout = DefaultLayout()) {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/weapon_screen_XXXXXX";
        dir = mkdtemp(pattern);
        fs::create_directories(dir / "scenes");
        write("catalog.json", kCatalog);
        write("scenes/weapons.json", WeaponScene(layout).dump(1));
        write("scenes/menu.json", R"({"objects": [{"name": "MenuMarker"}]})");
        // Fills build indexes 0 and 2, so that the menu and the weapon scene land on 1 and 3.
        write("scenes/empty.json", R"({"objects": []})");
        e = std::make_unique<engine::Engine>(dir);
        e->log().setStderr(false);
        RegisterGameClasses(e->classes());
        e->setBuildList({"scenes/empty.json", "scenes/menu.json", "scenes/empty.json", "scenes/weapons.json"});
        // Stamps each event with the engine time at which it arrives, so that tests can compare
        // moments. It is set before any scene loads, so events of the load are recorded too.
        e->traceSink = [this](const Json& event) {
            trace.push_back(event);
            trace.back()["time"] = e->time().time;
        };
    }
    ~Screen() override {
        // The sink reads e, which reset() sets to null before it destroys the engine, so an event
        // sent during destruction would go through a null pointer. The folder is removed last,
        // once the engine is gone.
        e->traceSink = nullptr;
        e.reset();
        fs::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // engine reads it. The target folder must already exist.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    // Loads the weapon scene and runs its first frame.
    void open() {
        ASSERT_TRUE(e->loadSceneNow(3)) << (e->log().lines().empty() ? "" : e->log().lines().back().text);
        // The screen is examined after one full frame, not straight after the load.
        e->frame(1.0 / 60);
        ui = e->findComponent<WeaponUI>();
        ASSERT_TRUE(ui);
    }
    SceneObject* at(const std::string& path) const { return e->activeScene()->findExact(path); }
    // Reads the flag of this one object and does not ask its parents. A path that is not found
    // fails the test and counts as hidden, instead of being dereferenced.
    bool shown(const std::string& path) const {
        SceneObject* o = at(path);
        EXPECT_TRUE(o) << path;
        return o && o->activeSelf();
    }
    std::string text(const std::string& label) const { return at(kUi + label)->get<engine::TextLabel>()->text; }
    engine::Toggle* toggle(const std::string& path) const { return at(path)->get<engine::Toggle>(); }
    // Only switches on; the frame afterwards lets the screen react before the test looks.
    // Switching off is done by hand through toggle().
    void choose(const std::string& path) {
        toggle(path)->setIsOn(true);
        e->frame(1.0 / 60);
    }
    // The names of the cards of attachment panel `p` (1 to 3) that are shown.
    std::vector<std::string> shownCards(int p) const {
        // Names come in child order, which is ascending by kind, so expected lists must be written
        // in that order.
        std::vector<std::string> out;
        SceneObject* panel = at(kUi + "EquipPanels/Panel" + std::to_string(p));
        for (size_t i = 0; i < panel->childCount(); ++i)
            if (panel->child(i)->activeSelf()) out.push_back(panel->child(i)->name());
        return out;
    }
    // Which of the three attachment tabs are shown, as "110".
    std::string equipTabs() const {
        std::string out;
        for (int t = 1; t <= 3; ++t) out += shown(kUi + "EquipTabs/Equip" + std::to_string(t)) ? '1' : '0';
        return out;
    }
    // Which of the models are shown, as "1000".
    std::string models() const {
        // Digit m stands for model m, so one comparison checks both the model that shows and those
        // that must be hidden: "0100" is Model1 alone.
        std::string out;
        for (int m = 0; m < kModels; ++m) out += shown("WeaponsContainer/Model" + std::to_string(m)) ? '1' : '0';
        return out;
    }

    fs::path dir;
    std::unique_ptr<engine::Engine> e;
    // Collects events from the fixture's construction on, across scene changes.
    std::vector<Json> trace;
    // Null until open() has found it; the fixture does not own it.
    WeaponUI* ui = nullptr;
};

// An empty reference turns into "(gone)", so it shows up as a difference in the compared list and
// is not dereferenced.
std::vector<std::string> Names(const WeaponUI::Toggles& toggles) {
    std::vector<std::string> out;
    for (const auto& t : toggles) out.push_back(t ? t->object().name() : "(gone)");
    return out;
}

struct MissingList : Screen {
    // Static, because it runs before the base fixture is constructed.
    static Layout WithListTwoElsewhere() {
        Layout l = DefaultLayout();
        l.missingList = 2;
        return l;
    }
    MissingList() : Screen(WithListTwoElsewhere()) {}
};

TEST_F(MissingList, CardsAreNumberedAcrossListsWithoutGaps) {
    open();
    // Card3 drops out with list 2 and Card4 moves up behind Card2. The heading is absent as well,
    // since it has no toggle.
    EXPECT_EQ(Names(ui->toggles_weapons), (std::vector<std::string>{"Card1", "Card2", "Card4", "Card5"}));
    EXPECT_EQ(Names(ui->toggles_equipItem), (std::vector<std::string>{"Equip1", "Equip2", "Equip3"}));
    ASSERT_EQ(ui->toggles_equippments.size(), 33u);
    EXPECT_EQ(ui->toggles_equippments[11]->object().path(), kUi + "EquipPanels/Panel2/Kind101");
    // The weapons come from the catalog, so all four are there although one card is not.
    EXPECT_EQ(ui->weapons.size(), 4u);
    EXPECT_EQ(e->log().count(engine::LogLevel::Error), 0u);
}

TEST_F(Screen, OpensOnTheFirstCardsWeapon) {
    open();
    EXPECT_TRUE(e->log().contains("Weapon ID: 1"));
    EXPECT_EQ(models(), "1000");
    EXPECT_EQ(text("Name"), "Rifle A");
    EXPECT_EQ(text("Bullet"), "5.56mm");
    EXPECT_EQ(text("Intro"), "rifle intro");
    EXPECT_FALSE(toggle(kContent + "Weapon_item1/Card1")->isOn()) << "the card's own toggle is left as it was";
    ASSERT_TRUE(ui->currentWeapon);
    // Compares addresses: the current weapon is the entry in the list itself and not a copy of it.
    EXPECT_EQ(ui->currentWeapon, &ui->weapons[0]);
    EXPECT_EQ(e->findComponent<RotateObjectDisplay>()->weaponObject.get(), at("WeaponsContainer/Model0"));
    // No category tab has been chosen yet, so all seven lists are closed although a weapon is
    // already on show.
    for (int j = 1; j <= 7; ++j) EXPECT_FALSE(shown(kContent + "Weapon_item" + std::to_string(j))) << j;
    // Two slots: tabs 0 and 1, panel 0 with the kinds of slot 0 only.
    EXPECT_EQ(equipTabs(), "110");
    EXPECT_TRUE(shown(kUi + "EquipPanels/Panel1"));
    EXPECT_FALSE(shown(kUi + "EquipPanels/Panel2"));
    // The catalog names sight_2x and sight_4x for slot 0, which appear as kinds 101 and 103. Slot
    // 1's kinds must not show up in this panel.
    EXPECT_EQ(shownCards(1), (std::vector<std::string>{"Kind101", "Kind103"}));
    EXPECT_TRUE(e->log().contains("0")) << "the attachment tab is logged";
    // A card puts its picture on its child "Image" once its panel is first shown.
    choose(kUi + "Tabs/Tab1");
    EXPECT_EQ(at(kContent + "Weapon_item1/Card2/Image")->get<engine::Picture>()->sprite.path, "Sprites/card_Card2");
    EXPECT_EQ(e->log().count(engine::LogLevel::Error), 0u);
}

TEST_F(Screen, CategoryTabShowsItsPanelOnly) {
    open();
    choose(kUi + "Tabs/Tab3");
    for (int j = 1; j <= 7; ++j) EXPECT_EQ(shown(kContent + "Weapon_item" + std::to_string(j)), j == 3) << j;
    // The test does not switch Tab3 off, so the loop below checks that choosing Tab1 is enough to
    // close list 3.
    choose(kUi + "Tabs/Tab1");
    for (int j = 1; j <= 7; ++j) EXPECT_EQ(shown(kContent + "Weapon_item" + std::to_string(j)), j == 1) << j;
}

TEST_F(Screen, WeaponWithoutSlotsHidesEveryTabAndCard) {
    open();
    choose(kContent + "Weapon_item1/Card2");
    EXPECT_EQ(models(), "0100");
    EXPECT_EQ(text("Name"), "Pistol");
    EXPECT_EQ(text("Bullet"), "9mm");
    EXPECT_EQ(equipTabs(), "000");
    // The panel itself stays open when a weapon has no slots; it is the cards in it that are
    // hidden.
    EXPECT_TRUE(shown(kUi + "EquipPanels/Panel1"));
    EXPECT_TRUE(shownCards(1).empty());
}

TEST_F(Screen, SwitchingOffDoesNothingAndAnotherCardReplacesTheWeapon) {
    open();
    choose(kContent + "Weapon_item1/Card2");
    // Goes around choose(), which can only switch on. Name and model must survive the card being
    // switched off.
    toggle(kContent + "Weapon_item1/Card2")->setIsOn(false);
    e->frame(1.0 / 60);
    EXPECT_EQ(text("Name"), "Pistol");
    EXPECT_EQ(models(), "0100");
    // Card4 has id 4 and model 3, hence "0001", and the three slots of that weapon bring up all
    // three tabs.
    choose(kContent + "Weapon_item3/Card4");
    EXPECT_EQ(models(), "0001");
    EXPECT_EQ(text("Name"), "Sniper");
    EXPECT_EQ(text("Bullet"), "7.62mm");
    EXPECT_EQ(text("Intro"), "sniper intro");
    EXPECT_EQ(equipTabs(), "111");
    EXPECT_EQ(shownCards(1), (std::vector<std::string>{"Kind101", "Kind102", "Kind103", "Kind104", "Kind105"}));
}

TEST_F(Screen, BulletTypeWithoutTextShowsNoCalibre) {
    open();
    // Visits the pistol first so that the label holds "9mm"; the empty text expected below then
    // proves that the old calibre was cleared.
    choose(kContent + "Weapon_item1/Card2");
    choose(kContent + "Weapon_item2/Card3");
    EXPECT_EQ(text("Name"), "Odd");
    EXPECT_EQ(text("Bullet"), "");
    EXPECT_EQ(equipTabs(), "100");
    EXPECT_EQ(shownCards(1), (std::vector<std::string>{"Kind111"}));
}

TEST_F(Screen, CardWithUnknownIdLeavesTheScreenAsItWas) {
    open();
    choose(kContent + "Weapon_item4/Card5");
    // The chosen id is logged even though the catalog has no such weapon, next to the message that
    // names the card.
    EXPECT_TRUE(e->log().contains("Weapon ID: 99"));
    EXPECT_TRUE(
        e->log().contains("Canvas/WeaponUI: WeaponUI finds no weapon with id 99 in the weapon catalog (card " + kContent + "Weapon_item4/Card5)"));
    EXPECT_EQ(models(), "1000");
    EXPECT_EQ(text("Name"), "Rifle A");
    EXPECT_EQ(equipTabs(), "110");
    EXPECT_EQ(ui->currentWeapon, &ui->weapons[0]);
}

TEST_F(Screen, AttachmentTabAndCardFitTheAttachment) {
    open();
    choose(kContent + "Weapon_item3/Card4");
    choose(kUi + "EquipTabs/Equip2");
    EXPECT_FALSE(shown(kUi + "EquipPanels/Panel1"));
    EXPECT_TRUE(shown(kUi + "EquipPanels/Panel2"));
    // Slot 1 of this weapon lists xiaoyin_2, buchang_2 and buchang_3, which appear as kinds 107,
    // 109 and 110.
    EXPECT_EQ(shownCards(2), (std::vector<std::string>{"Kind107", "Kind109", "Kind110"}));
    choose(kUi + "EquipPanels/Panel2/Kind107");
    EXPECT_TRUE(shown("WeaponsContainer/Model3/02xiaoying/02xiaoying_0"));
    EXPECT_FALSE(shown("WeaponsContainer/Model3/03buchang/03buchang_0"));
    // Both kinds belong to the same slot but show pieces under different nodes of the model, so
    // fitting the second has to hide the first as well.
    choose(kUi + "EquipPanels/Panel2/Kind109");
    EXPECT_FALSE(shown("WeaponsContainer/Model3/02xiaoying/02xiaoying_0"));
    EXPECT_TRUE(shown("WeaponsContainer/Model3/03buchang/03buchang_0"));
    // The fitted attachment stays on the model across another weapon's visit.
    choose(kContent + "Weapon_item1/Card1");
    choose(kContent + "Weapon_item3/Card4");
    EXPECT_TRUE(shown("WeaponsContainer/Model3/03buchang/03buchang_0"));
}

TEST_F(Screen, BackButtonSwitchesToTheMenuHalfASecondAfterTheLoadIsReady) {
    open();
    // The whole event is compared, including the time added by the sink, so an extra field in the
    // event would make the search fail. Time 0 means it was sent before the clock moved.
    const Json created{{"kind", "screen"}, {"op", "create"}, {"name", "WeaponUI"}, {"time", 0.0}};
    EXPECT_NE(std::find(trace.begin(), trace.end(), created), trace.end()) << "the screen joins the scene's manager";
    const double pressed = e->time().time;
    at(kUi + "Button")->get<engine::Button>()->press();
    at(kUi + "Button")->get<engine::Button>()->press();  // a second press starts nothing more
    // Stops short of the half second, so the weapon scene must still be active. The next run
    // brings the total to 0.65 s, beyond the latest moment accepted below, 0.5 + 3/60 = 0.55 s.
    e->run(0.45);
    EXPECT_EQ(e->activeScene()->buildIndex(), 3);
    e->run(0.2);
    ASSERT_EQ(e->activeScene()->buildIndex(), 1);
    // Starts at -1 so that an event that never came fails the checks on the delay instead of
    // passing as time 0.
    double closed = -1, active = -1;
    int activations = 0;
    for (const Json& t : trace) {
        // The kind is tested first because [] on a const Json needs the key to exist, and the
        // other keys are read only once the kind matches.
        if (t["kind"] == "screen" && t["op"] == "close" && t["name"] == "WeaponUI") closed = t["time"];
        if (t["kind"] == "scene" && t["op"] == "active" && t["index"] == 1) {
            active = t["time"];
            ++activations;
        }
    }
    // One activation for two presses shows that the second press started no further load.
    EXPECT_EQ(activations, 1);
    // Exact equality of doubles works here because both events carry the same frame's clock value.
    EXPECT_EQ(closed, active) << "the screen closes in the frame the menu activates";
    EXPECT_GE(active - pressed, 0.5);
    EXPECT_LE(active - pressed, 0.5 + 3.0 / 60);
}

TEST(WeaponCatalogField, BrokenCatalogFailsTheSceneLoadWithTheCatalogsMessage) {
    char pattern[] = "/tmp/weapon_catalog_XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    fs::create_directories(dir / "scenes");
    // The entry has an id but no name, so the message can be checked for the index, the id and the
    // field at fault.
    std::ofstream(dir / "bad.json") << R"({"weapons": [{"weapon_id": 4}]})";
    // Rewrites the one scene file with another catalog path, so the build list can stay as it is
    // and each load reads the new content.
    auto scene = [&](const std::string& path) {
        std::ofstream(dir / "scenes/s.json")
            << Json{{"objects", {{{"name", "W"}, {"components", {{{"class", "WeaponUI"}, {"weaponDataSO", path}}}}}}}}
                   .dump();
    };
    {
        // The inner block destroys the engine before the folder is removed.
        engine::Engine e(dir);
        e.log().setStderr(false);
        RegisterGameClasses(e.classes());
        e.setBuildList({"scenes/s.json"});
        for (const std::string path : {"bad.json", "../bad.json", "missing.json"}) {
            scene(path);
            // Empties the log so that the last line read below belongs to this path and not to the
            // previous one.
            e.log().clearLines();
            EXPECT_EQ(e.loadSceneNow(0), nullptr) << path;
            ASSERT_FALSE(e.log().lines().empty());
            // Picks the fragment expected for the path; the last branch is the one for
            // "../bad.json", a path that leaves the assets folder.
            EXPECT_NE(e.log().lines().back().text.find(path == "bad.json" ? "bad.json: weapons[0] (id 4): weapon_name: missing"
                                                       : path == "missing.json" ? "missing.json: cannot read"
                                                                                 : "without \"..\""),
                      std::string::npos)
                << e.log().lines().back().text;
        }
        // After three failed loads no half-built screen may be left in the engine.
        EXPECT_EQ(e.findComponent<WeaponUI>(), nullptr);
    }
    fs::remove_all(dir);
}

}  // namespace
