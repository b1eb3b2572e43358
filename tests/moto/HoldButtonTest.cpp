// The on-screen hold button under both of its scene-file names.
#include "MotoTestSupport.h"

#include "engine/input/Input.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Ui.h"

namespace mototest {
namespace {

// The match's controls name their virtual button "buttonName", the riding controls
// "button"; a button without a name holds nothing.
constexpr const char* kControls = R"({"object": {"name": "Canvas", "components": [{"class": "Canvas"}], "children": [
    {"name": "Jump", "rect": {"anchoredPosition": [-300, 0], "sizeDelta": [100, 100]},
     "components": [{"class": "VirtualButton", "buttonName": "Jump"}]},
    {"name": "Brake", "rect": {"anchoredPosition": [0, 0], "sizeDelta": [100, 100]},
     "components": [{"class": "HoldButton", "button": "Brake"}]},
    {"name": "Blank", "rect": {"anchoredPosition": [300, 0], "sizeDelta": [100, 100]},
     "components": [{"class": "HoldButton"}]}]}})";

class HoldButtons : public MotoTest {
protected:
    engine::SceneObject* Controls() {
        std::string error;
        auto file = engine::ParseSceneText(kControls, "controls", error);
        EXPECT_NE(file, nullptr) << error;
        engine::SceneObject* root = file ? engine.instantiate(*file, nullptr) : nullptr;
        EXPECT_NE(root, nullptr);
        return root;
    }
    engine::Vec2 Center(engine::SceneObject& root, const char* name) {
        return root.findPath(name)->get<engine::UiRect>()->screenRect().center();
    }
    // A virtual button held or let go in a frame reads so from the next frame on.
    void Mouse(bool down, engine::Vec2 at) {
        engine.input().feedMouseButton(down, at);
        Frames(2);
    }
    bool Held(const char* name) { return engine.input().buttonHeld(name); }
};

TEST_F(HoldButtons, BothNamesHoldTheirButtonWhilePressedAndLetGoWhenHidden) {
    engine::SceneObject* root = Controls();
    ASSERT_NE(root, nullptr);
    for (const char* name : {"Jump", "Brake"}) {
        SCOPED_TRACE(name);
        auto* widget = root->findPath(name)->get<engine::HoldButton>();
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->buttonName, name);
        Mouse(true, Center(*root, name));
        EXPECT_TRUE(Held(name));
        Frames(3);
        EXPECT_TRUE(Held(name)) << "held as long as the pointer is down";
        Mouse(false, Center(*root, name));
        EXPECT_FALSE(Held(name));
    }

    Mouse(true, Center(*root, "Brake"));
    ASSERT_TRUE(Held("Brake"));
    root->setActive(false);  // the controls hidden during a crash
    Frames(1);
    EXPECT_FALSE(Held("Brake"));
    Mouse(false, Center(*root, "Brake"));
    root->setActive(true);

    Mouse(true, Center(*root, "Blank"));
    EXPECT_FALSE(root->findPath("Blank")->get<engine::HoldButton>()->held());
    EXPECT_FALSE(Held(""));
    Mouse(false, Center(*root, "Blank"));
}

}  // namespace
}  // namespace mototest
