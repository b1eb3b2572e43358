// The HUDs as the player meets them, on a portrait and a landscape screen: every
// button takes a press at its centre, no label lies over a button it does not belong
// to, and what lies over a touch area (the match's move stick and look pad) lets the
// area's presses through unless it is a button itself.
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiClip.h"
#include "framework/MobileInput.h"
#include "game/GameRunner.h"
#include "match/Touchpad.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <string>
#include <vector>

namespace hudlayout {

namespace fs = std::filesystem;
using engine::Json;
using engine::SceneObject;
using engine::ScreenRect;
using engine::Vec2;

constexpr Vec2 kScreens[] = {{720, 1280}, {1280, 720}};

template <typename T>
bool HasActive(const SceneObject& o) {
    for (size_t i = 0; i < o.componentCount(); ++i)
        if (const auto* c = dynamic_cast<const T*>(o.component(i)); c && c->isActiveAndEnabled()) return true;
    return false;
}

// A widget a press is meant for.
bool IsButton(const SceneObject& o) {
    return HasActive<engine::Button>(o) || HasActive<engine::HoldButton>(o) || HasActive<engine::Toggle>(o) ||
           HasActive<engine::Slider>(o);
}
// An area that turns presses and drags into input.
bool IsTouchArea(const SceneObject& o) { return HasActive<VirtualJoystick>(o) || HasActive<Touchpad>(o); }
bool TakesPresses(const SceneObject& o) { return IsButton(o) || IsTouchArea(o) || HasActive<engine::ScrollView>(o); }

bool IsUnder(const SceneObject& o, bool (*pred)(const SceneObject&)) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (pred(*p)) return true;
    return false;
}

float OverlapArea(const ScreenRect& a, const ScreenRect& b) {
    const Vec2 size = glm::max(glm::min(a.max, b.max) - glm::max(a.min, b.min), Vec2(0));
    return size.x * size.y;
}

// The part of an object's rectangle that shows: inside the windows that clip it (a
// compass's marks slide out of its window, and what lies outside shows nowhere).
ScreenRect ShownRect(const SceneObject& o) {
    ScreenRect shown = engine::PlacementOf(o).rect;
    for (const SceneObject* p = o.parent(); p; p = p->parent())
        if (engine::ClipsChildren(*p)) {
            const ScreenRect window = engine::PlacementOf(*p).rect;
            shown.min = glm::max(shown.min, window.min);
            shown.max = glm::min(shown.max, window.max);
        }
    return shown;
}

std::string At(Vec2 p) { return fmt::format("({:.0f}, {:.0f})", p.x, p.y); }

void CollectUi(SceneObject& o, bool underCanvas, std::vector<SceneObject*>& out) {
    if (!o.activeInTree()) return;
    underCanvas = underCanvas || o.get<engine::Canvas>();
    if (underCanvas) out.push_back(&o);
    for (size_t i = 0; i < o.childCount(); ++i) CollectUi(*o.child(i), underCanvas, out);
}

// What is wrong with the active scene's HUD on the engine's present screen, one line
// a fault.
std::vector<std::string> LayoutFaults(engine::Engine& e) {
    std::vector<SceneObject*> ui;
    for (size_t i = 0; i < e.activeScene()->rootCount(); ++i) CollectUi(*e.activeScene()->root(i), false, ui);
    const engine::PointerRouter& router = e.pointers();
    std::vector<std::string> faults;
    for (SceneObject* b : ui) {
        const ScreenRect r = engine::PlacementOf(*b).rect;
        if (!IsButton(*b) || r.size().x <= 0 || r.size().y <= 0) continue;
        const engine::ClickCheck c = router.wouldClick(*b);
        if (!c.reaches)
            faults.push_back(fmt::format("{} is covered at {} by {}", b->path(), At(c.point), c.hit ? c.hit->path() : "nothing"));
        for (SceneObject* l : ui) {
            const auto* label = l->get<engine::TextLabel>();
            if (!label || label->text.empty() || IsUnder(*l, IsButton)) continue;
            if (OverlapArea(ShownRect(*l), r) > 0)
                faults.push_back(fmt::format("label {} (\"{}\") overlaps {}", l->path(), label->text, b->path()));
        }
    }
    for (SceneObject* area : ui) {
        if (!IsTouchArea(*area)) continue;
        const ScreenRect r = engine::PlacementOf(*area).rect;
        constexpr int kSteps = 12;
        for (int i = 0; i < kSteps; ++i)
            for (int j = 0; j < kSteps; ++j) {
                const Vec2 p = r.min + r.size() * Vec2((i + 0.5f) / kSteps, (j + 0.5f) / kSteps);
                SceneObject* hit = router.hitTest(p);
                if (hit && (hit == area || hit->isDescendantOf(area) || IsUnder(*hit, TakesPresses))) continue;
                faults.push_back(fmt::format("{} takes the presses of {} at {}", hit ? hit->path() : "nothing", area->path(), At(p)));
            }
    }
    return faults;
}

// Plays a scenario and checks the HUD on both screens at each of its dumps;
// `atDump` may change the scene first (show a button the run does not show).
struct CheckedRun {
    std::vector<std::string> faults;
    std::vector<std::string> checked;  // the dumps' labels
    GameRunner::Result result;

    explicit CheckedRun(const std::string& scenario,
                        const std::function<void(engine::Engine&, const std::string&)>& atDump = {}) {
        const fs::path file = fs::temp_directory_path() / ("battlefall-hud-layout-" + std::to_string(getpid()) + ".json");
        std::ofstream(file) << scenario;
        engine::Engine* engine = nullptr;
        RunOptions o;
        o.scenario = file.string();
        o.onSetUp = [&](engine::Engine& e) { engine = &e; };
        o.onEvent = [&](const Json& ev) {
            if (ev.value("kind", "") != "dump" || !engine) return;
            const std::string label = ev.value("label", "");
            checked.push_back(label);
            if (atDump) atDump(*engine, label);
            const Vec2 own = engine->platform().size;
            for (Vec2 screen : kScreens) {
                engine->platform().size = screen;
                for (const std::string& f : LayoutFaults(*engine))
                    faults.push_back(fmt::format("{} on {:.0f}x{:.0f}: {}", label, screen.x, screen.y, f));
            }
            engine->platform().size = own;
        };
        GameRunner runner(std::move(o));
        result = runner.run();
        fs::remove(file);
    }
    std::string report() const {
        std::string s;
        for (const std::string& f : faults) s += f + "\n";
        return s;
    }
};

TEST(HudLayout, TheMotorbikeRunsButtonsAreFreeAndNoLabelLiesOverOne) {
    const CheckedRun run(R"({"scene": "Highway", "steps": [{"wait": 1}, {"dump": "run"}]})");
    ASSERT_EQ(run.result.status, kExitDone) << run.result.message;
    ASSERT_EQ(run.checked, std::vector<std::string>{"run"});
    EXPECT_TRUE(run.faults.empty()) << run.report();
}

// The match's HUD in the plane, under the parachute and on the ground, where the run
// never shows the HUD's first shoot button: it is shown for the check as well.
TEST(HudLayout, TheMatchsButtonsAreAboveItsTouchAreasWhichNothingElseCovers) {
    const CheckedRun run(
        R"({"scene": "match", "steps": [
        {"call": {"object": "EnemySpawner", "component": "EnemySpawner", "method": "SetMaxEnemies", "arg": 0}},
        {"wait_for": {"active": "Canvas/HUD/freefall_btn"}, "timeout": 10},
        {"dump": "plane"},
        {"click": "Canvas/HUD/freefall_btn"},
        {"wait_for": {"log": "跳伞111"}, "timeout": 40},
        {"wait": 0.5},
        {"dump": "parachute"},
        {"wait_for": {"active": "Canvas/HUD/shoot_btn2"}, "timeout": 60},
        {"wait_for": {"active": "Canvas/HUD/jump_btn"}, "timeout": 3},
        {"dump": "landed"},
        {"dump": "both shoot buttons"}]})",
        [](engine::Engine& e, const std::string& label) {
            if (label == "both shoot buttons") e.findAny("Canvas/HUD/shoot_btn")->setActive(true);
        });
    ASSERT_EQ(run.result.status, kExitDone) << run.result.message;
    ASSERT_EQ(run.checked, (std::vector<std::string>{"plane", "parachute", "landed", "both shoot buttons"}));
    EXPECT_TRUE(run.faults.empty()) << run.report();
}

}  // namespace hudlayout
