// The circle manager's share of a frame: a match scene's circle and maps with 20
// enemies on the big map, shrinking, against the same scene without the manager.
// Both run whole frames of the engine; the difference is the manager's cost.
#include "app/DataItem.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Ui.h"
#include "game/GameClasses.h"
#include "match/CircleClip.h"
#include "match/CircleManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60;

// The constructor builds the scene and plays it up to a steady state, so whoever holds one can
// time frames at once. The raw pointers in enemies belong to the scene; nothing here destroys
// those objects, so they stay good as long as engine does.
struct CircleScene {
    engine::Engine engine;
    std::vector<engine::SceneObject*> enemies;

    explicit CircleScene(bool withManager) {
        engine.log().setStderr(false);
        RegisterGameClasses(engine.classes());
        engine::Scene& scene = engine.createScene("Match");
        DataItem* match = scene.createObject("DataItem")->add<DataItem>();
        match->dete_obj1 = scene.createObject("dete_obj1")->handle();
        match->dete_obj2 = scene.createObject("dete_obj2")->handle();
        engine::SceneObject* canvas = scene.createObject("Canvas");
        canvas->add<engine::Canvas>();
        auto rect = [&](const char* name, engine::SceneObject* parent, float size) {
            engine::SceneObject* o = scene.createObject(name, parent);
            o->add<engine::UiRect>()->sizeDelta = engine::Vec2(size);
            return o;
        };
        engine::SceneObject* bigMap = rect("BigMap", canvas, 700);
        engine::SceneObject* overlay = rect("Overlay", bigMap, 700);
        overlay->add<engine::Picture>()->material = std::make_shared<engine::Material>();
        engine::SceneObject* arrow = rect("Arrow", bigMap, 14);
        // The content is 490 wide in a window of 170, so only about a third of its width fits at
        // once.
        engine::SceneObject* window = rect("Minimap", canvas, 170);
        engine::SceneObject* content = rect("Content", window, 490);
        engine::SceneObject* picture = rect("MapPicture", content, 490);
        picture->add<engine::Picture>();
        engine::SceneObject* player = scene.createObject("Player");
        player->setPosition({120, 0, -80});
        for (int i = 0; i < 20; ++i) {
            engine::SceneObject* e = scene.createObject("Enemy");
            e->setTag("AI");
            enemies.push_back(e);
        }
        // Maps, arrow, player and enemies exist in both variants. The difference between the two
        // timings therefore takes in the ring, the clip and the tip text as well as the manager
        // itself.
        if (withManager) {
            auto* circle = scene.createObject("CircleManager")->add<CircleManager>();
            // The small circle lies wholly inside the big one if that is centred on the origin:
            // (40, 60) is about 72 away, and 72 + 300 is less than 500.
            circle->m_circleData.bigR = 500;
            circle->m_circleData.smallR = 300;
            circle->m_circleData.smallPos = engine::Vec2(40, 60);
            circle->m_transCircle = scene.createObject("Ring")->handle();
            circle->m_circleClip_big = overlay->add<CircleClip>()->handle<CircleClip>();
            circle->tip_text = rect("Tip", canvas, 400)->add<engine::TextLabel>()->handle<engine::TextLabel>();
            circle->m_imgMap = picture->get<engine::Picture>()->handle<engine::Picture>();
            circle->m_player = player->handle();
            circle->m_playerArrow_big = arrow->handle();
            circle->m_playerArrow_rect = arrow->get<engine::UiRect>()->handle<engine::UiRect>();
            circle->m_minmap = content->get<engine::UiRect>()->handle<engine::UiRect>();
        }
        // One frame passes before isGameStart is set, so the new components have been through a
        // frame when the match begins.
        engine.frame(kFrame);
        match->isGameStart = true;
        // Past the countdown and the icons' set-up: the zone shrinks, 20 icons move.
        for (int i = 0; i < 35 * 60; ++i) engine.frame(kFrame);
    }
};

// The scene is built before the loop, which keeps its 35 s of play out of the measured time.
// Moving the enemies is timed, but in both variants alike, so it drops out of the difference.
void Run(benchmark::State& state, bool withManager) {
    CircleScene s(withManager);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // Enemies circle the origin at radius 300, one radian apart. A step of 0.01 radian moves
        // each by about 3 units a frame, so the positions change in every timed frame.
        for (size_t i = 0; i < s.enemies.size(); ++i)
            s.enemies[i]->setPosition({std::sin(frame * 0.01 + i) * 300, 0, std::cos(frame * 0.01 + i) * 300});
        s.engine.frame(kFrame);
    }
}

void BM_FrameWithCircleAndMaps(benchmark::State& state) { Run(state, true); }
void BM_FrameWithoutCircle(benchmark::State& state) { Run(state, false); }

BENCHMARK(BM_FrameWithCircleAndMaps);
BENCHMARK(BM_FrameWithoutCircle);

}  // namespace
